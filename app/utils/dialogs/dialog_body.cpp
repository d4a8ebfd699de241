/*
 * Wraps a dialog's content in a scroll area that reports the content's own size upwards and
 * redirects wheel events downwards. The size methods read the content's hints and add the frame.
 * The event filter watches the content for layout changes, which refresh both the geometry and the
 * set of watched controls, and watches those controls for wheel events.
 */
#include "utils/dialogs/dialog_body.h"

#include <QAbstractSlider>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QCoreApplication>
#include <QEvent>
#include <QScrollBar>

namespace {

// The least height the body keeps when the window caps the dialog.
constexpr int kMinimumHeight = 48;

// A scroll bar is also a QAbstractSlider, so it is excluded and keeps its wheel.
bool takesWheel(QObject* object)
{
    return (qobject_cast<QAbstractSlider*>(object) && !qobject_cast<QScrollBar*>(object))
        || qobject_cast<QAbstractSpinBox*>(object) || qobject_cast<QComboBox*>(object);
}

} // namespace

DialogBody::DialogBody(QWidget* content, QWidget* parent)
    : QScrollArea(parent)
{
    setFrameShape(QFrame::NoFrame);
    setWidgetResizable(true);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // The dialog's own background shows through (on the body alone: a sheet on it would reach
    // every control inside).
    setObjectName(QStringLiteral("dialogBody"));
    setStyleSheet(QStringLiteral("#dialogBody { background: transparent; }"));
    viewport()->setAutoFillBackground(false);
    // Must come before the calls below: setWidget turns the content's background filling on, and
    // guardWheelTakers reads widget().
    setWidget(content);
    content->setAutoFillBackground(false);
    content->installEventFilter(this);
    guardWheelTakers();
}

QSize DialogBody::sizeHint() const
{
    // Replaces QScrollArea's own hint, which is capped by the font size and would make large
    // content scroll too early.
    const QWidget* content = widget();
    const QSize size = content->sizeHint()
                           .expandedTo(content->minimumSizeHint())
                           .expandedTo(content->minimumSize())
                           .boundedTo(content->maximumSize());
    return size + QSize(frame(), frame());
}

QSize DialogBody::minimumSizeHint() const
{
    const QWidget* content = widget();
    const int width = content->minimumSizeHint().expandedTo(content->minimumSize()).width();
    // Content 400 high may shrink to 48, while content 30 high asks for 30 only. The width is
    // never below the content's minimum, as there is no sideways scrolling.
    return {std::max(width, 0) + frame(), std::min(sizeHint().height(), kMinimumHeight)};
}

bool DialogBody::hasHeightForWidth() const
{
    return widget()->hasHeightForWidth();
}

int DialogBody::heightForWidth(int width) const
{
    return widget()->heightForWidth(width - frame()) + frame();
}

bool DialogBody::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == widget() && event->type() == QEvent::LayoutRequest) {
        // Controls added since the last pass need the filter too.
        guardWheelTakers();
        updateGeometry(); // the dialog around the body places itself again
    } else if (event->type() == QEvent::Wheel && takesWheel(watched) && !static_cast<QWidget*>(watched)->hasFocus()) {
        // The body scrolls instead, and returning true keeps the event from the unfocused control.
        QCoreApplication::sendEvent(viewport(), event);
        return true;
    }
    return QScrollArea::eventFilter(watched, event);
}

void DialogBody::guardWheelTakers()
{
    for (QWidget* child : widget()->findChildren<QWidget*>()) {
        if (!takesWheel(child))
            continue;
        // StrongFocus leaves out focus by wheel, so turning the wheel cannot give the control the
        // focus.
        child->setFocusPolicy(Qt::StrongFocus);
        // Installing the same filter again replaces the earlier one, so repeated passes do not
        // deliver an event twice.
        child->installEventFilter(this);
    }
}
