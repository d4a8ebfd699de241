// A user's picture: a square of the smaller offered side, clipped to a circle or to corners of
// 6 r, showing the picture at a web address when it loads, else the name's first character on
// the primary blue, else a painted person glyph. A tap and a long press (500 ms) run its
// callbacks. Owned by its parent widget.
#pragma once

#include "framework/one_shot_timer.h"
#include "res/styles.h"

#include <QImage>
#include <QPointer>
#include <QWidget>
#include <chrono>
#include <functional>
#include <memory>
#include <optional>

class QNetworkReply;

namespace velmora_common {

class AvatarView : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::optional<qreal> width;
        std::optional<qreal> height;
        std::optional<QString> url;
        std::optional<QString> text;
        std::optional<TextStyle> textStyle;
        bool isCircle = false;
        std::function<void()> onTap;
        std::function<void()> onLongPress;
    };

    static constexpr std::chrono::milliseconds kLongPress{500};

    explicit AvatarView(Options options, QWidget* parent = nullptr);
    ~AvatarView() override;

    enum class Content { Picture, Letter, Glyph };

    // The side of the square: the smaller of the offered width (44 w) and height (44 h).
    qreal side() const { return m_side; }
    Content content() const;
    // The letter shown by the text avatar (empty for the glyph).
    QString letter() const { return m_letter; }
    bool isCircle() const { return m_options.isCircle; }
    // Whether a network request was made for the picture.
    bool requestedPicture() const { return m_requested; }

    // The first user-perceived character of a name; empty when the name is blank.
    static QString showName(const std::optional<QString>& text);

    QSize sizeHint() const override;

signals:
    // The picture loaded or failed.
    void pictureSettled();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void load(const QString& url);

    Options m_options;
    qreal m_side;
    QString m_letter;
    QImage m_picture;
    bool m_requested = false;
    QPointer<QNetworkReply> m_reply;
    const std::unique_ptr<OneShotTimer> m_longPress = OneShotTimer::create();
    bool m_longPressed = false;
};

} // namespace velmora_common
