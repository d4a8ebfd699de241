// The attachment toolbox under the chat input bar: album, camera, call, file, card and location,
// each calling back into the page. Stateless; made anew each time the input box shows it.
#pragma once

#include <QString>
#include <QWidget>
#include <functional>

namespace velmora_common {

struct ToolboxItemInfo {
    QString text;
    QString icon;
    std::function<void()> onTap;
};

class ChatToolBox : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 4;
    static constexpr int kHeight = 224;

    struct Callbacks {
        std::function<void()> onTapAlbum;
        std::function<void()> onTapCamera;
        std::function<void()> onTapCall;
        std::function<void()> onTapFile;
        std::function<void()> onTapCard;
        std::function<void()> onTapLocation;
    };

    explicit ChatToolBox(Callbacks callbacks, QWidget* parent = nullptr);

    // The six entries, in their fixed order.
    const QList<ToolboxItemInfo>& items() const { return m_items; }

private:
    QWidget* _buildItemView(const QString& icon, const std::function<void()>& onTap, const QString& text);

    QList<ToolboxItemInfo> m_items;
};

} // namespace velmora_common
