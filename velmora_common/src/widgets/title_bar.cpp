/*
 * Builds a white bar with a clickable back arrow and a centred title. back() makes both without a
 * parent and hands them to the private constructor, whose layout gives them to the bar, so they
 * are deleted with it. The bar paints its own background.
 */
#include "widgets/title_bar.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "res/screen_adapt.h"
#include "res/styles.h"
#include "widgets/image_view.h"

#include <QGridLayout>
#include <QLabel>
#include <QPainter>

namespace velmora_common {

TitleBar* TitleBar::back(const QString& title, QWidget* parent)
{
    auto* arrow = new ImageView(QStringLiteral("assets/images/ic_back_black.webp"), ScreenAdapt::w(24),
        ScreenAdapt::h(24), std::nullopt, 1, [] { Router::instance().back(); });
    arrow->setCursor(Qt::PointingHandCursor);
    auto* text = new PlainLabel(title);
    text->setTextFormat(Qt::PlainText);
    const TextStyle& style = Styles::ts_0C1C33_17sp_semibold();
    text->setFont(style.font(text->font()));
    setTextColor(text, style.color);
    text->setAlignment(Qt::AlignCenter);
    return new TitleBar(arrow, text, parent);
}

TitleBar::TitleBar(QWidget* left, QLabel* title, QWidget* parent)
    : QWidget(parent)
    , m_left(left)
    , m_title(title)
{
    setFixedHeight(qRound(ScreenAdapt::h(44)));
    setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
    // The title is centred on the whole bar, not on what the arrow leaves.
    auto* layout = new QGridLayout(this);
    const int side = qRound(ScreenAdapt::w(16));
    layout->setContentsMargins(side, 0, side, 0);
    // Both views share cell 0,0. The title goes in first, so the arrow lies above it and still
    // gets its clicks where a long title reaches under it.
    layout->addWidget(title, 0, 0, Qt::AlignCenter);
    layout->addWidget(left, 0, 0, Qt::AlignLeft | Qt::AlignVCenter);
}

QSize TitleBar::sizeHint() const
{
    return QSize(parentWidget() ? parentWidget()->width() : QWidget::sizeHint().width(), qRound(ScreenAdapt::h(44)));
}

void TitleBar::paintEvent(QPaintEvent*)
{
    QPainter(this).fillRect(rect(), Styles::c_FFFFFF());
}

} // namespace velmora_common
