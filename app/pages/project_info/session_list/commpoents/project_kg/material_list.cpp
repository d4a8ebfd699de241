/*
 * Builds rows in batches as the user nears the end of those already there. Both scrolling and a
 * change of the scroll range call fill, so a batch that is too short for the screen leads to the
 * next one.
 */
#include "pages/project_info/session_list/commpoents/project_kg/material_list.h"

#include "components/common/layout_utils.h"

#include <QScrollBar>
#include <QVBoxLayout>

MaterialList::MaterialList(std::function<QWidget*(int index)> buildRow, QWidget* parent)
    : QScrollArea(parent)
    , m_buildRow(std::move(buildRow))
    , m_content(new QWidget)
    , m_column(new QVBoxLayout(m_content))
{
    setObjectName(QStringLiteral("materialList"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    verticalScrollBar()->setStyleSheet(QStringLiteral(
        "QScrollBar:vertical{width:8px;background:transparent;}"
        "QScrollBar::handle:vertical{background:rgba(128,128,128,0.5);border-radius:4px;min-height:24px;}"
        "QScrollBar::add-line,QScrollBar::sub-line{height:0;}"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The stretch stays the last item and takes up spare height, which keeps a few rows at the
    // top.
    m_column->addStretch(1);
    m_content->setAutoFillBackground(false);
    setWidget(m_content);
    connect(verticalScrollBar(), &QScrollBar::valueChanged, this, &MaterialList::fill);
    connect(verticalScrollBar(), &QScrollBar::rangeChanged, this, &MaterialList::fill);
}

void MaterialList::reset(int count)
{
    clearLayoutDetached(m_column, 1);
    m_count = count;
    m_built = 0;
    // Moving the bar calls fill at once, so both counters must be set by now. If the bar is
    // already at 0 no signal comes, and the call below builds the first batch.
    verticalScrollBar()->setValue(0);
    fill();
}

void MaterialList::fill()
{
    if (m_built >= m_count)
        return;
    const QScrollBar* bar = verticalScrollBar();
    // With a viewport of 600 and a maximum of 1500, value 800 leaves 700 and waits, while 950
    // leaves 550 and builds.
    if (m_built > 0 && bar->maximum() - bar->value() > viewport()->height())
        return;
    // For 70 rows the successive ends are 30, 60 and 70.
    const int end = std::min(m_count, m_built + kBatch);
    for (; m_built < end; ++m_built) {
        QWidget* row = m_buildRow(m_built);
        // Inserts before the stretch; an empty widget stands in for a null row, so positions still
        // match indexes.
        m_column->insertWidget(m_column->count() - 1, row ? row : new QWidget);
    }
}
