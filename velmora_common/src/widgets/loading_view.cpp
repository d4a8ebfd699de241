/*
 * Covers a window with a child widget that takes mouse presses and releases and draws a spinner,
 * under the control of a single LoadingView. show() finds a window, creates a LoadingLayer on it
 * and raises it; dismiss() deletes that layer. Calls don't nest: after two show() calls, one
 * dismiss() removes the layer. The layer follows its window's size through an event filter, and a
 * timer drives the repainting.
 */
#include "widgets/loading_view.h"

#include "framework/router.h"
#include "res/styles.h"

#include <QApplication>
#include <QDateTime>
#include <QMouseEvent>
#include <QPainter>
#include <QStackedWidget>
#include <QtMath>

LoadingLayer::LoadingLayer(QWidget* window)
    : QWidget(window)
    , m_started(QDateTime::currentMSecsSinceEpoch())
{
    setAttribute(Qt::WA_NoSystemBackground);
    setGeometry(window->rect());
    window->installEventFilter(this);
    startTimer(16);
}

bool LoadingLayer::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == parentWidget() && event->type() == QEvent::Resize)
        setGeometry(parentWidget()->rect());
    return QWidget::eventFilter(watched, event);
}

void LoadingLayer::timerEvent(QTimerEvent*)
{
    // Repaints only the 100 x 100 square around the centre, not the whole window, about every 16
    // ms.
    update(QRect(rect().center() - QPoint(kSpinnerSize, kSpinnerSize), QSize(2 * kSpinnerSize, 2 * kSpinnerSize)));
}

void LoadingLayer::paintEvent(QPaintEvent*)
{
    // Twelve dots on a circle; the leading dot is the largest and the others fade behind it.
    constexpr int dots = 12;
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.translate(rect().center());
    const qint64 elapsed = (QDateTime::currentMSecsSinceEpoch() - m_started) % kCycleMs;
    // The lead moves one dot every 100 ms; at 250 ms it is dot 2.
    const int lead = int(elapsed * dots / kCycleMs);
    const qreal radius = kSpinnerSize / 2.0 - 4;
    QColor colour = velmora_common::Styles::c_0089FF();
    for (int i = 0; i < dots; ++i) {
        // How many steps dot i trails the lead; adding dots keeps the remainder from going
        // negative. Lead 2 and i 11 give 3, so the scale is 0.75, the alpha about 0.81 and the
        // dot's radius 3.5.
        const int behind = (lead - i + dots) % dots;
        const qreal scale = 1.0 - behind / qreal(dots);
        colour.setAlphaF(0.25 + 0.75 * scale);
        painter.setPen(Qt::NoPen);
        painter.setBrush(colour);
        // Taking off a quarter turn puts dot 0 at the top; as y grows downwards, the dots run
        // clockwise.
        const qreal angle = 2 * M_PI * i / dots - M_PI / 2;
        painter.drawEllipse(QPointF(radius * qCos(angle), radius * qSin(angle)), 2 + 2 * scale, 2 + 2 * scale);
    }
}

void LoadingLayer::mousePressEvent(QMouseEvent* event)
{
    // An accepted press isn't passed on to the window beneath.
    event->accept();
}

void LoadingLayer::mouseReleaseEvent(QMouseEvent* event)
{
    event->accept();
}

LoadingView& LoadingView::singleton()
{
    static LoadingView view;
    return view;
}

bool LoadingView::show()
{
    if (m_showing)
        return true;
    // The application's window: the router's, else the active or first visible one.
    QWidget* window = Router::instance().pageHost() ? Router::instance().pageHost()->window() : nullptr;
    if (!window)
        window = QApplication::activeWindow();
    if (!window) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows) {
            if (candidate->isVisible()) {
                window = candidate;
                break;
            }
        }
    }
    if (!window)
        return false;
    m_layer = new LoadingLayer(window);
    m_layer->show();
    m_layer->raise();
    m_showing = true;
    return true;
}

void LoadingView::dismiss()
{
    if (!m_showing)
        return;
    // The pointer is already null if the window was destroyed along with the layer, and deleting
    // null does nothing.
    delete m_layer.data();
    m_showing = false;
}
