/*
 * Lets a row's content be dragged sideways to uncover a pane of buttons at its right edge. The row
 * filters the mouse events of the content and its children, turns them into one offset, and
 * setOffset() places both content and pane from it. A press records the starting point, moves past
 * a threshold slide the content, and the release settles it fully open or fully closed.
 */
#include "components/slide_row/slide_row.h"

#include <QChildEvent>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPushButton>

#include <algorithm>
#include <cstdlib>

namespace {
// Horizontal pixels before a press counts as a drag: 7 still leaves a tap, 8 starts sliding.
constexpr int kDragThreshold = 8;
}

// Without actions the ratio is 0, which makes the pane zero wide and lets the event filter pass
// everything through.
SlideRow::SlideRow(QWidget* content, QList<SlideAction> actions, double paneRatio, QWidget* parent)
    : QWidget(parent)
    , m_content(content)
    , m_pane(new QWidget(this))
    , m_paneRatio(actions.isEmpty() ? 0 : paneRatio)
{
    auto* row = new QHBoxLayout(m_pane);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    for (SlideAction& action : actions) {
        auto* button = new QPushButton(action.label, m_pane);
        button->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Expanding);
        button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; font-size: 12px; "
                                             "font-weight: bold; border: none; }")
                                  .arg(action.background.name(QColor::HexArgb)));
        // The row closes before the action runs; an action without a function only closes it.
        connect(button, &QPushButton::clicked, this, [this, run = std::move(action.onPressed)] {
            close();
            if (run)
                run();
        });
        row->addWidget(button);
        m_buttons.append(button);
    }
    // The content is raised above the pane so that it covers it while closed. Only the children it
    // has at this point get the filter.
    m_content->setParent(this);
    m_content->raise();
    watch(m_content);
}

QSize SlideRow::sizeHint() const
{
    return m_content->sizeHint();
}

void SlideRow::open()
{
    setOffset(paneWidth());
}

void SlideRow::close()
{
    setOffset(0);
}

int SlideRow::paneWidth() const
{
    return int(width() * m_paneRatio);
}

// Moves content and pane together. In a row 400 wide with ratio 0.25 the pane is 100: offset 100
// puts the content at -100 and the pane at 300, offset 0 puts the pane at 400, just outside the
// row.
void SlideRow::setOffset(int offset)
{
    m_offset = std::clamp(offset, 0, paneWidth());
    m_content->setGeometry(-m_offset, 0, width(), height());
    m_pane->setGeometry(width() - m_offset, 0, paneWidth(), height());
}

void SlideRow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The pane's width follows the row's, so a row that is not closed goes to the new full width
    // instead of keeping an old offset.
    setOffset(m_offset == 0 ? 0 : paneWidth());
}

// The content's children get the row's filter too, so that a drag starting on any of them slides.
void SlideRow::watch(QWidget* widget)
{
    widget->installEventFilter(this);
    for (QWidget* child : widget->findChildren<QWidget*>())
        child->installEventFilter(this);
}

bool SlideRow::eventFilter(QObject* watched, QEvent* event)
{
    if (m_paneRatio <= 0)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    case QEvent::MouseButtonPress: {
        auto* mouse = static_cast<QMouseEvent*>(event);
        // A press with another button clears the flag, so the moves and the release that follow go
        // to the content untouched.
        m_pressed = mouse->button() == Qt::LeftButton;
        m_dragging = false;
        // Global coordinates, because the content moves under the pointer and local ones would
        // shift with it.
        m_pressX = int(mouse->globalPosition().x());
        m_pressOffset = m_offset;
        break;
    }
    case QEvent::MouseMove: {
        if (!m_pressed)
            break;
        const int dx = int(static_cast<QMouseEvent*>(event)->globalPosition().x()) - m_pressX;
        if (!m_dragging && std::abs(dx) >= kDragThreshold)
            m_dragging = true;
        if (m_dragging) {
            // Moving left makes dx negative and the offset larger. From an open pane of 100,
            // moving 30 to the right gives 70.
            setOffset(m_pressOffset - dx);
            return true;
        }
        break;
    }
    case QEvent::MouseButtonRelease:
        if (!m_pressed)
            break;
        m_pressed = false;
        if (m_dragging) {
            m_dragging = false;
            // Half the pane decides: with a width of 100, 50 opens and 49 closes.
            setOffset(m_offset * 2 >= paneWidth() ? paneWidth() : 0);
            return true; // a drag is not a tap
        }
        if (m_offset != 0) { // a tap on the slid content closes the pane
            close();
            return true;
        }
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
