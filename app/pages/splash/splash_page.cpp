/*
 * Builds a page of three coloured slides over a white bar with two buttons and a row of dots. The
 * stacked widget's index is the only record of the position: the button handlers read it through
 * currentSlide() and move by one through showSlide(), which sets the slide, both button texts and
 * the dot colours together. On the first slide the left button leaves for "/app_main" instead.
 */
#include "pages/splash/splash_page.h"

#include "framework/registry.h"
#include "framework/router.h"
#include "pages/splash/spalsh_controller.h"
#include "utils/log/logger.h"

#include <QHBoxLayout>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QWidget* slide(const QColor& fill)
{
    auto* view = new QWidget;
    // The name with alpha keeps the slide translucent: black with alpha 51 becomes "#33000000", a
    // 20 percent tint over the page's own colour.
    view->setStyleSheet(QStringLiteral("background: %1;").arg(fill.name(QColor::HexArgb)));
    return view;
}

QPushButton* textButton()
{
    auto* button = new QPushButton;
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(
        QStringLiteral("QPushButton { border: none; background: transparent; color: black; font-size: 16px; "
                       "padding: 0 12px; }"));
    return button;
}

} // namespace

SplashPage::SplashPage()
    : m_slides(new QStackedWidget)
    , m_left(textButton())
    , m_right(textButton())
{
    Registry::instance().put(std::make_unique<SpalshController>());
    setAutoFillBackground(true);
    setStyleSheet(QStringLiteral("SplashPage { background: #607D8B; }"));
    // A QWidget subclass paints its style sheet background only with this attribute set.
    setAttribute(Qt::WA_StyledBackground);

    m_slides->addWidget(slide(QColor(0, 0, 0, 51)));
    m_slides->addWidget(slide(QColor(255, 0, 0, 51)));
    m_slides->addWidget(slide(QColor(255, 0, 0, 51)));

    auto* bar = new QWidget;
    bar->setFixedHeight(50);
    bar->setAttribute(Qt::WA_StyledBackground);
    bar->setStyleSheet(QStringLiteral("background: white;"));
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_left);
    row->addStretch();
    // One dot is made for each slide, so the slides must be in the stack before this loop.
    for (int i = 0; i < m_slides->count(); ++i) {
        auto* dot = new QWidget;
        dot->setFixedSize(12, 12);
        m_dots.append(dot);
        row->addWidget(dot);
    }
    row->addStretch();
    row->addWidget(m_right);

    // The press is judged by the slide shown at that moment, so one connection serves both
    // meanings of the button.
    connect(m_left, &QPushButton::clicked, this, [this] {
        if (currentSlide() == 0) {
            logger::info(QStringLiteral("跳过"));
            Router::instance().offNamed(QStringLiteral("/app_main"));
            return;
        }
        logger::info(QStringLiteral("上一页"));
        showSlide(currentSlide() - 1);
    });
    connect(m_right, &QPushButton::clicked, this, [this] {
        if (currentSlide() == m_slides->count() - 1)
            return; // "完成" does nothing.
        logger::info(QStringLiteral("下一页"));
        showSlide(currentSlide() + 1);
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(m_slides, 1);
    column->addWidget(bar);
    // The buttons have no text and the dots no colour until this first call, which must follow the
    // filling of `m_dots`.
    showSlide(0);
}

int SplashPage::currentSlide() const
{
    return m_slides->currentIndex();
}

// Expects an index from 0 to count − 1, which both handlers ensure. With three slides, index 1
// gives "上一步" and "下一页" and turns the second dot green.
void SplashPage::showSlide(int index)
{
    m_slides->setCurrentIndex(index);
    m_left->setText(index == 0 ? QStringLiteral("跳过") : QStringLiteral("上一步"));
    m_right->setText(index == m_slides->count() - 1 ? QStringLiteral("完成") : QStringLiteral("下一页"));
    for (int i = 0; i < m_dots.size(); ++i) {
        // The radius is half of the dot's 12 pixels, which makes it round.
        m_dots[i]->setStyleSheet(QStringLiteral("background: %1; border-radius: 6px;")
                                     .arg(i == index ? QStringLiteral("#10DC60") : QStringLiteral("#F04141")));
    }
}
