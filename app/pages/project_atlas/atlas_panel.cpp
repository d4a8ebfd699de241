/*
 * Shows one category's projects on a card that fades in and then fills row by row. show() gives
 * the router a builder, the constructor lays out the card and queues one timer per project, and
 * addRow() turns each timer's shot into a row that slides into place. The panel holds its own copy
 * of the category, so a reload in the controller does not disturb rows still waiting. No layout
 * manages the card: resizeEvent() places it, and mousePressEvent() uses that geometry to tell a
 * press outside it.
 */
#include "pages/project_atlas/atlas_panel.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPropertyAnimation>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <QVariantAnimation>

namespace {

// Gives an empty text for a row that is not an object and for a missing or null field. A string
// comes back without quotes, a number as JSON writes it, so 45 gives "45".
QString atlasRowText(const Json& row, const char* key)
{
    const Json& value = row.is_object() ? row.value(key, Json()) : Json();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

} // namespace

namespace atlas_panel {

int rowDelayMs(int index)
{
    return (index + 1) * 300;
}

double rowOffset(double t, bool tappedLeft)
{
    // The row rests at the full 100 pixels for the first fifth, then 1.25 stretches the remaining
    // 0.8 so that s reaches 1 at t = 1. At t = 0.6, s is 0.5 and the offset 50, or -50 after a tap
    // on the left.
    const double s = t < 0.2 ? 0.0 : (t - 0.2) * 1.25;
    const double offset = 100.0 * (1.0 - s);
    return tappedLeft ? -offset : offset;
}

void show(const AtlasCategory& category, bool tappedLeft)
{
    Router::instance().dialog([category, tappedLeft] { return new AtlasPanel(category, tappedLeft); },
        {.name = QStringLiteral("atlas_panel"), .barrierColor = QColor(0, 0, 0, 60), .fill = true});
}

} // namespace atlas_panel

AtlasPanel::AtlasPanel(AtlasCategory category, bool tappedLeft, QWidget* parent)
    : QWidget(parent)
    , m_category(std::move(category))
    , m_tappedLeft(tappedLeft)
    , m_card(new QWidget(this))
{
    setObjectName(QStringLiteral("atlasPanel"));
    m_card->setObjectName(QStringLiteral("atlasPanelCard"));
    m_card->setAttribute(Qt::WA_StyledBackground);
    m_card->setStyleSheet(QStringLiteral("#atlasPanelCard { background: %1; border-radius: 12px; }")
                              .arg(currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(m_card);
    column->setContentsMargins(16, 16, 16, 16);
    auto* header = plainLabel(m_category.name);
    header->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    column->addWidget(header);
    auto* host = new QWidget;
    m_rows = new QVBoxLayout(host);
    m_rows->setContentsMargins(0, 8, 0, 0);
    m_rows->setSpacing(12);
    // This stretch stays the last item, keeping a short list at the top; addRow() relies on it
    // being there.
    m_rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);
    column->addWidget(scroll, 1);

    auto* fade = new QGraphicsOpacityEffect(m_card);
    m_card->setGraphicsEffect(fade);
    auto* fadeIn = new QPropertyAnimation(fade, "opacity", this);
    fadeIn->setDuration(300);
    fadeIn->setStartValue(0.0);
    fadeIn->setEndValue(1.0);
    fadeIn->start(QAbstractAnimation::DeleteWhenStopped);

    const int count = m_category.list.is_array() ? int(m_category.list.size()) : 0;
    // Three projects arrive at 300, 600 and 900 ms. With the panel as context object, shots still
    // pending when it is destroyed are dropped.
    for (int i = 0; i < count; ++i)
        QTimer::singleShot(atlas_panel::rowDelayMs(i), this, [this, i] { addRow(i); });
}

void AtlasPanel::addRow(int index)
{
    const Json& project = m_category.list.at(size_t(index));
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("atlasRow"));
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 0, 0, 0);
    auto* name = plainLabel();
    name->setText(name->fontMetrics().elidedText(atlasRowText(project, "name"), Qt::ElideRight, 360));
    column->addWidget(name);
    auto* line = new QHBoxLayout;
    const QString progress = atlasRowText(project, "progress");
    bool ok = false;
    const double value = progress.toDouble(&ok);
    auto* bar = new QProgressBar;
    bar->setRange(0, 1000);
    // The bar counts tenths of a percent: "45.5" sets 455, "120" is held at 1000, and text that is
    // not a number leaves it empty.
    bar->setValue(ok ? int(qBound(0.0, value, 100.0) * 10) : 0);
    bar->setTextVisible(false);
    bar->setFixedHeight(6);
    bar->setFixedWidth(qMax(80, int(window()->width() * 0.7) - 40 - 48));
    line->addWidget(bar);
    line->addWidget(plainLabel(progress + QLatin1Char('%')));
    line->addStretch();
    column->addLayout(line);
    m_rows->insertWidget(m_rows->count() - 1, row);
    ++m_added;

    // Moves in from the side of the tap over 200 ms.
    auto* move = new QVariantAnimation(row);
    move->setDuration(200);
    move->setEasingCurve(QEasingCurve::OutCubic);
    move->setStartValue(0.0);
    move->setEndValue(1.0);
    const bool left = m_tappedLeft;
    connect(move, &QVariantAnimation::valueChanged, row, [row, left](const QVariant& t) {
        row->setContentsMargins(0, 0, 0, 0);
        const int offset = int(atlas_panel::rowOffset(t.toDouble(), left));
        // Margins cannot carry the sign, so it picks the side: 50 becomes a left margin of 50, and
        // -50 a right margin of 50.
        row->setContentsMargins(qMax(0, offset), 0, qMax(0, -offset), 0);
    });
    move->start(QAbstractAnimation::DeleteWhenStopped);
}

void AtlasPanel::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const int w = width();
    const int h = height();
    const int tapSide = int(w * 0.3);
    const int left = m_tappedLeft ? tapSide : 5;
    const int right = m_tappedLeft ? 5 : tapSide;
    // In a 1000 × 800 panel after a tap on the left, the card starts at (300, 160) and measures
    // 695 × 480.
    m_card->setGeometry(left, int(h * 0.2), w - left - right, h - 2 * int(h * 0.2));
}

void AtlasPanel::mousePressEvent(QMouseEvent* event)
{
    if (!m_card->geometry().contains(event->position().toPoint()))
        Router::instance().back();
    QWidget::mousePressEvent(event);
}
