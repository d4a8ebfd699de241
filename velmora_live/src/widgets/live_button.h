// The round call button with its caption: a 62-unit icon that runs the tap, 10 units of space and
// the caption. Owned by the call controls.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
namespace velmora_common {
class ImageView;
}

class LiveButton : public QWidget {
    Q_OBJECT
public:
    static constexpr int kIconSize = 62;
    static constexpr int kWidth = 90;

    LiveButton(QString icon, QString text, std::function<void()> onTap, QWidget* parent = nullptr);

    // The flag selects only the initial picture. To show a later change, pass microphoneIcon() to
    // setIcon(); the speaker button works the same way.
    static LiveButton* microphone(bool on, std::function<void()> onTap, QWidget* parent = nullptr);
    static LiveButton* cancel(std::function<void()> onTap, QWidget* parent = nullptr);
    static LiveButton* hungUp(std::function<void()> onTap, QWidget* parent = nullptr);
    static LiveButton* speaker(bool on, std::function<void()> onTap, QWidget* parent = nullptr);
    static LiveButton* reject(std::function<void()> onTap, QWidget* parent = nullptr);
    static LiveButton* pickUp(std::function<void()> onTap, QWidget* parent = nullptr);
    static QString microphoneIcon(bool on);
    static QString speakerIcon(bool on);

    const QString& icon() const { return m_icon; }
    QString text() const;
    void setIcon(const QString& icon);
    // The returned view is replaced when setIcon() receives a different path, so don't keep the
    // pointer across such a call.
    QWidget* iconView() const;
    QSize sizeHint() const override;

private:
    QString m_icon;
    // May be empty, in which case a tap does nothing.
    std::function<void()> m_onTap;
    // Null only until the constructor's setIcon() call; owned through the Qt parent.
    velmora_common::ImageView* m_image = nullptr;
    QLabel* m_caption;
};
