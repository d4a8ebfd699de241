/*
 * Draws the coloured header of the user centre and opens the account settings when it is tapped.
 * setProfile() hands the address and the name to the avatar and fills the two labels. The avatar
 * shows the initial on a blue disc until a picture has been loaded, then repaints with the
 * picture. Backgrounds are painted by hand in the paint events, while the labels and the button
 * are ordinary child widgets above them.
 */
#include "pages/ucenter/ucenter_header.h"

#include "common/theme/dark_theme_provider.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/icon_image.h"
#include "components/common/remote_image.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/ucenter/ucenter_controller.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>

namespace {

constexpr int kUcenterHeaderHeight = 130;
constexpr int kUcenterAvatarRadius = 30;

void openAccountSettings()
{
    Router::instance().toNamed(QStringLiteral("/account_set"));
}

} // namespace

// With a radius of 30 the widget is 72 pixels square, just enough for the glow's radius of 36; the
// ring takes 32. A wider glow needs a larger fixed size or it is cut off.
UcenterAvatar::UcenterAvatar(QWidget* parent)
    : QWidget(parent)
{
    // The disc, its 2-pixel white ring and room for the glow.
    setFixedSize(2 * kUcenterAvatarRadius + 12, 2 * kUcenterAvatarRadius + 12);
}

void UcenterAvatar::setProfile(const QString& avatar, const QString& nickname)
{
    // The placeholder is a text and no address, so it must not reach the image loader.
    m_placeholder = avatar == UcenterController::kPlaceholder;
    m_letter = CircleAvatar::initialOf(nickname);
    // An unchanged address keeps its picture without a new request. A new one drops the old
    // picture first, so the initial of the new name shows while loading.
    if (!m_placeholder && avatar != m_address) {
        m_picture = {};
        loadRemoteImage(QUrl(avatar), this, [this](const QPixmap& picture) {
            m_picture = picture;
            update();
        });
    }
    // Recorded after the comparison above, which needs the previous address. The placeholder
    // resets it, so a real address that follows is loaded again.
    m_address = m_placeholder ? QString() : avatar;
    update();
}

void UcenterAvatar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Taken from a QRectF: for 72 pixels it gives 36, where the integer QRect centre would give 35
    // and shift the circles.
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(Qt::NoPen);
    painter.setBrush(QColor(255, 255, 255, 60)); // the glow
    painter.drawEllipse(centre, kUcenterAvatarRadius + 6, kUcenterAvatarRadius + 6);
    painter.setBrush(Qt::white); // the ring
    painter.drawEllipse(centre, kUcenterAvatarRadius + 2, kUcenterAvatarRadius + 2);
    const bool picture = !m_placeholder && !m_picture.isNull();
    // White lies under a picture, where its transparent parts show it; blue carries the white
    // initial.
    painter.setBrush(picture ? QColor(Qt::white) : QColor(0x25, 0x7C, 0xFF));
    painter.drawEllipse(centre, kUcenterAvatarRadius, kUcenterAvatarRadius);
    const QRectF disc(centre.x() - kUcenterAvatarRadius, centre.y() - kUcenterAvatarRadius, 2 * kUcenterAvatarRadius,
        2 * kUcenterAvatarRadius);
    if (picture) {
        QPainterPath clip;
        clip.addEllipse(disc);
        // Cuts the square picture area to the disc. The picture is scaled to 60 by 60 whatever its
        // proportions.
        painter.setClipPath(clip);
        painter.drawPixmap(disc.toRect(), m_picture);
        return;
    }
    QFont font = painter.font();
    font.setPixelSize(30);
    painter.setFont(font);
    painter.setPen(Qt::white);
    painter.drawText(disc, Qt::AlignCenter, m_letter);
}

UcenterHeader::UcenterHeader(QWidget* parent)
    : QWidget(parent)
    , m_background(QStringLiteral(":/assets/images/my/my_bg.png"))
    , m_avatar(new UcenterAvatar)
    , m_nickname(plainLabel(QString()))
    , m_mobile(plainLabel(QString()))
{
    setFixedHeight(kUcenterHeaderHeight);
    setCursor(Qt::PointingHandCursor);
    m_nickname->setObjectName(QStringLiteral("ucenterNickname"));
    m_nickname->setStyleSheet(QStringLiteral("color: white; font-weight: bold; font-size: 18px;"));
    m_mobile->setObjectName(QStringLiteral("ucenterMobile"));
    m_mobile->setStyleSheet(QStringLiteral("color: white; font-size: 14px;"));
    auto* settings = new QPushButton;
    settings->setObjectName(QStringLiteral("ucenterSettings"));
    settings->setFlat(true);
    settings->setIcon(tintedQIcon(QStringLiteral("assets/images/my/settings.png"), Qt::white, 30));
    settings->setIconSize(QSize(30, 30));
    settings->setStyleSheet(QStringLiteral("QPushButton { border: none; }"));
    // The button accepts its own mouse events, so a click on it does not also reach the header's
    // mouseReleaseEvent() and open the page twice.
    connect(settings, &QPushButton::clicked, this, openAccountSettings);

    auto* texts = new QVBoxLayout;
    texts->setSpacing(4);
    texts->addStretch();
    texts->addWidget(m_nickname);
    texts->addWidget(m_mobile);
    texts->addStretch();
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(20, 0, 20, 0);
    row->setSpacing(12);
    row->addWidget(m_avatar);
    // The stretch gives the texts all spare width and keeps the settings button at the right edge.
    row->addLayout(texts, 1);
    row->addWidget(settings);
}

void UcenterHeader::setProfile(const QString& avatar, const QString& nickname, const QString& mobile)
{
    m_avatar->setProfile(avatar, nickname);
    m_nickname->setText(nickname);
    m_mobile->setText(mobile);
}

void UcenterHeader::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    // Scaled to fill the header, without keeping the picture's proportions.
    painter.drawPixmap(rect(), m_background);
    // The light blue picture dimmed by the dark ground, so that the white name and number read.
    const ThemeData& theme = currentTheme();
    if (theme.dark) {
        QColor veil = theme.colorScheme.background;
        // The result is 45% theme background over 55% picture. The theme is read at each paint, so
        // a repaint is enough after a switch.
        veil.setAlphaF(0.45);
        painter.fillRect(rect(), veil);
    }
}

void UcenterHeader::mouseReleaseEvent(QMouseEvent* event)
{
    // A press that is dragged out of the header before the release opens nothing.
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        openAccountSettings();
}
