#include "components/common/custom_hover_tooltip.h"

#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QPainter>
#include <QVBoxLayout>

namespace {

// The tip's box: rounded, dark and translucent, raised above the page.
class TipBox : public QWidget {
public:
    explicit TipBox(QWidget* window)
        : QWidget(window)
    {
        setAttribute(Qt::WA_TransparentForMouseEvents);
        auto* shadow = new QGraphicsDropShadowEffect(this);
        shadow->setBlurRadius(8);
        shadow->setOffset(0, 2);
        shadow->setColor(QColor(0, 0, 0, 60));
        setGraphicsEffect(shadow);
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        painter.setBrush(QColor(0x33, 0x33, 0x33, 0xE6));
        painter.drawRoundedRect(QRectF(rect()), 6, 6);
    }
};

} // namespace

CustomHoverTooltip::CustomHoverTooltip(QWidget* child, QWidget* tipText, QPoint tipOffset, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_tipText(tipText)
    , m_tipOffset(tipOffset)
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(child);
    // Kept hidden until the tip shows; the tip takes it over then.
    m_tipText->setParent(this);
    m_tipText->hide();
    setAttribute(Qt::WA_Hover);
}

CustomHoverTooltip::~CustomHoverTooltip()
{
    hideTip();
    delete m_tip.data(); // with the tip text in it
}

void CustomHoverTooltip::enterEvent(QEnterEvent* event)
{
    showTip();
    QWidget::enterEvent(event);
}

void CustomHoverTooltip::leaveEvent(QEvent* event)
{
    hideTip();
    QWidget::leaveEvent(event);
}

void CustomHoverTooltip::showTip()
{
    QWidget* top = window();
    if (!top || top == this || tip())
        return;
    if (m_tip && m_tip->parentWidget() != top) { // the wrapper moved to another window
        m_tipText->setParent(this);
        m_tipText->hide();
        m_tip->deleteLater();
        m_tip = nullptr;
    }
    if (!m_tip) {
        auto* box = new TipBox(top);
        auto* layout = new QVBoxLayout(box);
        layout->setContentsMargins(10, 6, 10, 6);
        m_tipText->setParent(box);
        layout->addWidget(m_tipText);
        m_tipText->show();
        m_tip = box;
        box->adjustSize();
    }
    m_shown = true;
    placeTip();
    m_tip->raise();
    // Follow the view while it moves; hide with it.
    for (QWidget* w = this; w && w != top; w = w->parentWidget())
        w->installEventFilter(this);
}

void CustomHoverTooltip::hideTip()
{
    // The box stays (hidden) as long as the wrapper: a leave can arrive while Qt walks the
    // window's children to hide them.
    if (!m_shown)
        return;
    m_shown = false;
    for (QWidget* w = this; w && w != window(); w = w->parentWidget())
        w->removeEventFilter(this);
    if (m_tip)
        m_tip->hide();
}

void CustomHoverTooltip::placeTip()
{
    if (!m_tip)
        return;
    m_tip->move(mapTo(window(), m_tipOffset));
    m_tip->setVisible(m_shown && isVisible());
}

bool CustomHoverTooltip::eventFilter(QObject* watched, QEvent* event)
{
    switch (event->type()) {
    case QEvent::Move:
    case QEvent::Resize:
    case QEvent::Show:
    case QEvent::Hide:
        placeTip();
        break;
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}
