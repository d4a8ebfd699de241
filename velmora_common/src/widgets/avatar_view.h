// A user's avatar: the network picture (cover) when the address is an http(s) one, else a square
// in #0089FF with the text in white (a user sign without text); corners rounded by 6. Owned by
// its parent widget.
#pragma once

#include <QString>
#include <QWidget>
#include <optional>

namespace velmora_common {

class AvatarView : public QWidget {
    Q_OBJECT
public:
    static constexpr int kDefaultSize = 44;

    AvatarView(QString url, QString text, std::optional<int> size = std::nullopt, QWidget* parent = nullptr);

    const QString& text() const { return m_text; }
    // Whether the network picture is asked for.
    bool showsPicture() const { return m_picture != nullptr; }
    QSize sizeHint() const override { return {m_size, m_size}; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    QString m_text;
    int m_size;
    QWidget* m_picture = nullptr;
};

} // namespace velmora_common
