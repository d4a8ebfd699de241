/*
 * Builds a call button as a column with a tappable picture above a caption. The static creators
 * choose a picture and a localised caption, then pass both to the constructor, which lays out the
 * caption and leaves the picture to setIcon(). Later picture changes go through setIcon() too, so
 * the tap handler and the caption outlive each image view.
 */
#include "widgets/live_button.h"

#include "framework/plain_label.h"
#include "res/str_res.h"
#include "widgets/image_view.h"

#include <QLabel>
#include <QVBoxLayout>

namespace {

const QString kHangUpIcon = QStringLiteral("assets/images/ic_live_hang_up.webp");

} // namespace

LiveButton::LiveButton(QString icon, QString text, std::function<void()> onTap, QWidget* parent)
    : QWidget(parent)
    , m_onTap(std::move(onTap))
    , m_caption(new PlainLabel(text, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(10);
    m_caption->setTextFormat(Qt::PlainText);
    m_caption->setAlignment(Qt::AlignHCenter);
    m_caption->setStyleSheet(QStringLiteral("color: rgba(255, 255, 255, 179); font-size: 14px;"));
    layout->addWidget(m_caption);
    // Must follow the layout's creation, because setIcon() inserts the picture into it.
    setIcon(icon);
}

LiveButton* LiveButton::microphone(bool on, std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(
        microphoneIcon(on), velmora_common::StrRes::byKey(QStringLiteral("microphone")), std::move(onTap), parent);
}

LiveButton* LiveButton::cancel(std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(
        kHangUpIcon, velmora_common::StrRes::byKey(QStringLiteral("cancel")), std::move(onTap), parent);
}

LiveButton* LiveButton::hungUp(std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(
        kHangUpIcon, velmora_common::StrRes::byKey(QStringLiteral("hangUp")), std::move(onTap), parent);
}

LiveButton* LiveButton::speaker(bool on, std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(
        speakerIcon(on), velmora_common::StrRes::byKey(QStringLiteral("speaker")), std::move(onTap), parent);
}

LiveButton* LiveButton::reject(std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(
        kHangUpIcon, velmora_common::StrRes::byKey(QStringLiteral("reject")), std::move(onTap), parent);
}

LiveButton* LiveButton::pickUp(std::function<void()> onTap, QWidget* parent)
{
    return new LiveButton(QStringLiteral("assets/images/ic_live_pick_up.webp"),
        velmora_common::StrRes::byKey(QStringLiteral("pickUp")), std::move(onTap), parent);
}

QString LiveButton::microphoneIcon(bool on)
{
    return on ? QStringLiteral("assets/images/ic_live_mic_on.webp")
              : QStringLiteral("assets/images/ic_live_mic_off.webp");
}

QString LiveButton::speakerIcon(bool on)
{
    return on ? QStringLiteral("assets/images/ic_live_speaker_on.webp")
              : QStringLiteral("assets/images/ic_live_speaker_off.webp");
}

QString LiveButton::text() const
{
    return m_caption->text();
}

QWidget* LiveButton::iconView() const
{
    return m_image;
}

// The icon view is made anew for another picture.
void LiveButton::setIcon(const QString& icon)
{
    // The null test lets the constructor's first call through, when no view exists yet; afterwards
    // an unchanged path keeps the current view.
    if (m_image && icon == m_icon)
        return;
    m_icon = icon;
    auto* image = new velmora_common::ImageView(m_icon, kIconSize, kIconSize, std::nullopt, 1, [this] {
        // The handler is read from the button at tap time, and calling an empty std::function
        // would throw.
        if (m_onTap)
            m_onTap();
    });
    image->setFixedSize(kIconSize, kIconSize);
    auto* column = static_cast<QVBoxLayout*>(layout());
    if (m_image) {
        column->removeWidget(m_image);
        m_image->hide();
        // Deletion waits for the event loop because a tap handler may call setIcon() while this
        // view is still delivering the tap. Until then it remains a child, hence the removal from
        // the layout and the hide.
        m_image->deleteLater();
    }
    // Index 0 keeps the picture above the caption, which is already in the layout.
    column->insertWidget(0, image, 0, Qt::AlignHCenter);
    m_image = image;
}

QSize LiveButton::sizeHint() const
{
    // The width is fixed whatever the caption's length; a caption 17 units high gives 62 + 10 + 17
    // = 89.
    return {kWidth, kIconSize + 10 + m_caption->sizeHint().height()};
}
