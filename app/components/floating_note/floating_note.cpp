#include "components/floating_note/floating_note.h"

#include "components/drag_dialog/drag_dialog.h"
#include "components/drag_dialog/panel_geometry.h"
#include "components/floating_note/button_spot.h"
#include "components/floating_note/window_title_strip.h"
#include "components/line_icons/line_icons.h"
#include "framework/frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_notes/project_notes_controller.h"
#include "pages/project_notes/project_notes_page.h"
#include "utils/event_bus.h"
#include "utils/storage/loacal_storage.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QMouseEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QStackedWidget>
#include <algorithm>

Q_LOGGING_CATEGORY(lcFloatingNote, "tavrix.floating_note", QtWarningMsg)

namespace {

const QString kPositionX = QStringLiteral("note_position_x");
const QString kPositionY = QStringLiteral("note_position_y");
const QString kWidth = QStringLiteral("note_width");
const QString kHeight = QStringLiteral("note_height");
const QString kNoteIndex = QStringLiteral("current_note_index");

// How long the host lets a page settle after a change, or after a scroll, before it looks for a
// clear spot again.
constexpr int kReplaceDelayMs = 100;
constexpr int kAfterScrollMs = 300;

// The round button: the default theme's primary colour with a white note mark.
class NotesButton : public QWidget {
public:
    explicit NotesButton(QWidget* parent)
        : QWidget(parent)
    {
        setFixedSize(FloatingNote::kButtonSide, FloatingNote::kButtonSide);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("笔记"));
    }

protected:
    void paintEvent(QPaintEvent*) override
    {
        QPainter painter(this);
        painter.setRenderHint(QPainter::Antialiasing);
        painter.setPen(Qt::NoPen);
        // The soft shadow is painted here: a graphics effect on the button was repainted above the
        // modal dim layers that cover it.
        const QRectF disc = QRectF(rect()).adjusted(3, 2, -3, -4);
        for (int ring = 3; ring >= 1; --ring) {
            painter.setBrush(QColor(0, 0, 0, 18));
            painter.drawEllipse(disc.translated(0, 2).adjusted(-ring, -ring, ring, ring));
        }
        painter.setBrush(QApplication::palette().color(QPalette::Highlight));
        painter.drawEllipse(disc);
        LineIcons::icon(LineIcons::Kind::Note, Qt::white, 24).paint(&painter, disc.adjusted(12, 12, -12, -12).toRect());
    }
};

QWidget* panelTitle()
{
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    auto* icon = plainLabel(QString(), title);
    icon->setPixmap(LineIcons::icon(LineIcons::Kind::Note, Qt::white).pixmap(20, 20));
    auto* text = new PlainLabel(QStringLiteral("笔记"), title);
    text->setStyleSheet(QStringLiteral("color: white;"));
    layout->addWidget(icon);
    layout->addWidget(text);
    return title;
}

// Lists the notes again. A saved note that the list did not hold yet when the panel opened (it had
// not loaded yet, or had loaded before the sign-in) is chosen once it does.
QCoro::Task<void> reloadNotesChoosingSaved(QPointer<ProjectNotesController> notes, std::optional<int> savedIndex)
{
    co_await notes->reload();
    if (notes && savedIndex)
        notes->setCurrentNote(*savedIndex);
}

} // namespace

FloatingNote::FloatingNote(QWidget* child, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_strip(new WindowTitleStrip(this))
    , m_button(new NotesButton(this))
{
    // The column at the bottom, the strip and the button above it, and whatever opens later over
    // the window (modal dim layers) above them all: nothing raises the button again.
    m_child->setParent(this);
    m_child->lower();
    m_button->installEventFilter(this);
    // The pages' layout changes, wherever they happen under the column.
    qApp->installEventFilter(this);
    m_replace.setSingleShot(true);
    connect(&m_replace, &QTimer::timeout, this, &FloatingNote::keepOrPlaceButton);
    loadGeometry();
    getNode();
    eventBus().on(this, [this](const BusModel& message) { onBusEvent(message.name, message.data); });
    // Placed as the new page shows, before its first frame.
    connect(&Router::instance(), &Router::routeChanged, this, [this] {
        m_replace.stop();
        placeButton();
    });
    framework::runAfterNextFrame(this, [this] {
        m_placedByHost = true;
        m_placedOnce = true;
        placeButton();
    });
    layoutOverlay();
}

FloatingNote::~FloatingNote()
{
    qApp->removeEventFilter(this);
}

void FloatingNote::loadGeometry()
{
    const auto& storage = LoacalStorage::instance();
    const auto width = storage.getDouble(kWidth);
    const auto height = storage.getDouble(kHeight);
    if (width && height)
        m_panelSize = QSizeF(*width, *height);
    const auto x = storage.getDouble(kPositionX);
    const auto y = storage.getDouble(kPositionY);
    if (x && y)
        m_panelPosition = QPointF(*x, *y);
}

void FloatingNote::onBusEvent(const std::optional<QString>& name, const std::optional<QString>& data)
{
    if (name != QStringLiteral("router"))
        return;
    m_buttonVisible = data != QStringLiteral("/login");
    qCDebug(lcFloatingNote) << "路由：" << data.value_or(QString());
    layoutOverlay();
}

// The host's button goes to the new default spot or the nearest clear one. One the user dragged
// keeps, in the right or bottom half, its distance to that edge, so that it stays near the corner
// it was put in when the window is maximised, restored or resized.
void FloatingNote::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    const QSize old = event->oldSize();
    if (m_placedByHost) {
        placeButton();
        return;
    }
    if (old.isValid()) {
        const QPointF centre = m_buttonPosition + QPointF(kButtonSide, kButtonSide) / 2;
        if (centre.x() > old.width() / 2.0)
            m_buttonPosition.rx() += width() - old.width();
        if (centre.y() > old.height() / 2.0)
            m_buttonPosition.ry() += height() - old.height();
    }
    layoutOverlay();
}

// Places the column, the strip and the button; the button is kept inside the host.
void FloatingNote::layoutOverlay()
{
    m_child->setGeometry(rect());
    m_strip->setGeometry(0, 0, width(), WindowTitleStrip::kHeight);
    m_buttonPosition.setX(std::clamp<qreal>(m_buttonPosition.x(), 0, std::max(0, width() - kButtonSide)));
    m_buttonPosition.setY(std::clamp<qreal>(m_buttonPosition.y(), 0, std::max(0, height() - kButtonSide)));
    m_button->move(m_buttonPosition.toPoint());
    m_button->setVisible(m_buttonVisible && !m_panelOpen && m_placedOnce);
    if (!m_buttonVisible)
        qCDebug(lcFloatingNote) << "不显示笔记按钮";
}

// The default spot is 70 from the right and 120 from the bottom; the search keeps to that column,
// below the title strip.
void FloatingNote::placeButton()
{
    if (!m_placedByHost)
        return;
    m_child->setGeometry(rect());
    m_buttonPosition = clearSpotOverPage(QPoint(width() - 70, height() - 120));
    layoutOverlay();
}

// What changed under a placed button moves it only when its spot no longer covers nothing: the
// button does not hop as a page's content comes in around it.
void FloatingNote::keepOrPlaceButton()
{
    if (!m_placedByHost)
        return;
    const auto [page, origin] = pageAtItsPlace();
    if (floating_note::coversNothing(page, m_buttonPosition.toPoint() - origin, kButtonSide))
        return;
    placeButton();
}

// Looked for over the current page at its place once shown: a page still sliding in gives the
// spot it will have, the same at every step of the slide.
QPoint FloatingNote::clearSpotOverPage(QPoint preferred) const
{
    const auto [page, origin] = pageAtItsPlace();
    const int top = WindowTitleStrip::kHeight;
    return origin
        + floating_note::clearSpot(page, preferred - origin, kButtonSide, top - origin.y(), height() - origin.y());
}

// The current page and where its top-left corner stands in the host once shown; the application
// column itself when no page is shown in it.
std::pair<QWidget*, QPoint> FloatingNote::pageAtItsPlace() const
{
    const QStackedWidget* host = Router::instance().pageHost();
    QWidget* page = Router::instance().currentPage();
    if (!host || !page || page->parentWidget() != host || (host != m_child && !m_child->isAncestorOf(host)))
        return {m_child, QPoint(0, 0)};
    return {page, host->mapTo(m_child, host->contentsRect().topLeft())};
}

// Layout requests, shows, hides, resizes and moves of what lies under the column; a move inside a
// scroll area's viewport is a scroll.
FloatingNote::PageChange FloatingNote::pageChange(QObject* watched, QEvent::Type type) const
{
    // The type first: most events go to objects that nothing here needs to look at.
    if (type != QEvent::LayoutRequest && type != QEvent::Show && type != QEvent::Hide && type != QEvent::Resize
        && type != QEvent::Move)
        return PageChange::None;
    if (!m_placedByHost || !watched->isWidgetType())
        return PageChange::None;
    auto* widget = static_cast<QWidget*>(watched);
    if (!m_child->isAncestorOf(widget))
        return PageChange::None;
    // A page sliding in: its spot does not depend on where it stands.
    if (type == QEvent::Move && qobject_cast<const QStackedWidget*>(widget->parentWidget()))
        return PageChange::None;
    if (type == QEvent::Move && widget->parentWidget()) {
        const auto* area = qobject_cast<const QAbstractScrollArea*>(widget->parentWidget()->parentWidget());
        if (area && area->viewport() == widget->parentWidget())
            return PageChange::Scroll;
    }
    return PageChange::Layout;
}

void FloatingNote::moveButton(QPointF movement)
{
    m_placedByHost = false;
    m_buttonPosition += movement;
    m_buttonPosition.setX(std::clamp<qreal>(m_buttonPosition.x(), 0, width() - kButtonSide));
    m_buttonPosition.setY(std::clamp<qreal>(m_buttonPosition.y(), 0, height() - kButtonSide));
    layoutOverlay();
}

bool FloatingNote::eventFilter(QObject* watched, QEvent* event)
{
    if (watched != m_button) {
        // Changes are gathered for a moment; a scroll must have stopped first.
        switch (pageChange(watched, event->type())) {
        case PageChange::Layout:
            if (!m_replace.isActive())
                m_replace.start(kReplaceDelayMs);
            break;
        case PageChange::Scroll:
            m_replace.start(kAfterScrollMs);
            break;
        case PageChange::None:
            break;
        }
        return QWidget::eventFilter(watched, event);
    }
    const QEvent::Type type = event->type();
    if (type != QEvent::MouseButtonPress && type != QEvent::MouseMove && type != QEvent::MouseButtonRelease)
        return false;
    const auto* mouse = static_cast<QMouseEvent*>(event);
    switch (type) {
    case QEvent::MouseButtonPress:
        m_pressPointer = mouse->globalPosition();
        m_dragged = false;
        return true;
    case QEvent::MouseMove:
        if (mouse->buttons() & Qt::LeftButton) {
            const auto movement = mouse->globalPosition() - m_pressPointer;
            if (m_dragged || movement.manhattanLength() >= QApplication::startDragDistance()) {
                m_dragged = true;
                m_pressPointer = mouse->globalPosition();
                moveButton(movement);
            }
        }
        return true;
    case QEvent::MouseButtonRelease:
        if (!m_dragged && mouse->button() == Qt::LeftButton)
            _toggleNote();
        return true;
    default:
        return false;
    }
}

void FloatingNote::_toggleNote()
{
    if (m_panelOpen)
        return;
    // The panel lies on a layer below the window's title strip.
    const QRect area = rect().marginsRemoved(Router::instance().modalInsets());
    const qreal sw = area.width();
    const qreal sh = area.height();
    const int index = int(LoacalStorage::instance().getInt(kNoteIndex).value_or(0));
    qCDebug(lcFloatingNote) << "Loaded note index: " << index << "Setting note index to: " << index;
    ProjectNotesController* notes = getNode();
    const bool listHoldsSaved = index >= 0 && index < notes->notes.size();
    notes->setCurrentNote(index);

    m_panelOpen = true;
    const panel_geometry::Placement placed = panel_geometry::fitToWindow(m_panelPosition, m_panelSize, QSizeF(sw, sh));
    const QPointF position = placed.position;
    const QSizeF size = placed.size;
    m_panelPosition = position;
    m_panelSize = size;
    layoutOverlay();

    Router::instance().dialog(
        [this, position, size, chooseAfterLoad = listHoldsSaved ? std::nullopt : std::optional(index)] {
            DragDialog::Options options;
            options.initialPosition = position;
            options.initialSize = size;
            options.title = panelTitle();
            options.primary = QApplication::palette().color(QPalette::Highlight);
            auto* notes = getNode();
            reloadNotesChoosingSaved(notes, chooseAfterLoad);
            options.content = new ProjectNotesPage(notes);
            options.onPositionChanged = [this](QPointF offset) {
                m_panelPosition = offset;
                if (!LoacalStorage::instance().setDouble(kPositionX, offset.x())
                    || !LoacalStorage::instance().setDouble(kPositionY, offset.y()))
                    qCDebug(lcFloatingNote) << "Failed to save note position: ";
            };
            options.onSizeChanged = [this](QSizeF newSize) {
                m_panelSize = newSize;
                if (!LoacalStorage::instance().setDouble(kWidth, newSize.width())
                    || !LoacalStorage::instance().setDouble(kHeight, newSize.height()))
                    qCDebug(lcFloatingNote) << "Failed to save note size: ";
            };
            options.onClose = [this] { closePanel(); };
            m_panel = new DragDialog(std::move(options));
            return m_panel.data();
        },
        {.name = QStringLiteral("floating_note"),
            .barrierColor = Qt::transparent,
            .barrierDismissible = false,
            .fill = true});
}

void FloatingNote::closePanel()
{
    auto* notes = getNode();
    notes->flushPendingSave();
    const int index = notes->currentIndex();
    qCDebug(lcFloatingNote) << "Saving note index on close: " << index;
    if (!LoacalStorage::instance().setInt(kNoteIndex, index))
        qCDebug(lcFloatingNote) << "Failed to save note index: ";
    m_panelOpen = false;
    layoutOverlay();
    Router::instance().back();
}
