/*
 * Opens one floating chat panel at a time over a wrapped page and remembers where it lay. Bus
 * messages go to _toggleNote(), which fits the remembered placement into the window, starts the
 * dialog through the router and waits for it in a coroutine that finally calls panelClosed().
 * m_panelOpen is true between those two and decides whether a message opens or closes. Position
 * and size are kept in members and stored as they change, while the note index is read on opening
 * and saved on closing.
 */
#include "components/floating_expert/floating_expert.h"

#include "components/amendment/chat/amendment_chat_view.h"
#include "components/drag_dialog/drag_dialog.h"
#include "components/drag_dialog/panel_geometry.h"
#include "components/expert/chat/expert_chat_view.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_notes/project_notes_controller.h"
#include "utils/event_bus.h"
#include "utils/storage/loacal_storage.h"

#include <QApplication>
#include <QCoroTask>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QResizeEvent>

// Only warnings and above pass by default, so the qCDebug lines below print once a logging rule
// enables the category.
Q_LOGGING_CATEGORY(lcFloatingExpert, "tavrix.floating_expert", QtWarningMsg)

namespace {

const QString kExpertPositionX = QStringLiteral("note_position_x");
const QString kExpertPositionY = QStringLiteral("note_position_y");
const QString kExpertWidth = QStringLiteral("note_width");
const QString kExpertHeight = QStringLiteral("note_height");
const QString kExpertNoteIndex = QStringLiteral("current_note_index");

QWidget* floatingExpertTitle(const QString& icon, const QString& text)
{
    auto* title = new QWidget;
    auto* layout = new QHBoxLayout(title);
    layout->setContentsMargins(8, 0, 0, 0);
    layout->setSpacing(8);
    for (const QString& part : {icon, text}) {
        auto* label = plainLabel(part, title);
        label->setStyleSheet(QStringLiteral("color: white;"));
        layout->addWidget(label);
    }
    return title;
}

} // namespace

FloatingExpert::FloatingExpert(QWidget* child, QString projectId, QString reportId, QWidget* parent)
    : QWidget(parent)
    , m_child(child)
    , m_projectId(std::move(projectId))
    , m_reportId(std::move(reportId))
{
    // The page becomes a child of this widget and is deleted with it. There is no layout, so
    // resizeEvent() keeps it at full size.
    m_child->setParent(this);
    loadGeometry();
    getNode();
    eventBus().on(this, [this](const BusModel& message) {
        if (message.name == QStringLiteral("floating_expert"))
            _toggleNote(QStringLiteral("expert"));
        else if (message.name == QStringLiteral("floating_amendment"))
            _toggleNote(QStringLiteral("amendment"));
    });
}

// Null before the first opening and again once the panel is deleted, as m_panel is a QPointer.
DragDialog* FloatingExpert::panel() const
{
    return m_panel;
}

void FloatingExpert::loadGeometry()
{
    const auto& storage = LoacalStorage::instance();
    const auto width = storage.getDouble(kExpertWidth);
    const auto height = storage.getDouble(kExpertHeight);
    // Tests presence, not value, and takes a pair only when both halves are stored: a width
    // without a height leaves the default 300 by 200, while a stored x of 0 is a valid position.
    if (width && height)
        m_panelSize = QSizeF(*width, *height);
    const auto x = storage.getDouble(kExpertPositionX);
    const auto y = storage.getDouble(kExpertPositionY);
    if (x && y)
        m_panelPosition = QPointF(*x, *y);
}

void FloatingExpert::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    m_child->setGeometry(rect());
}

void FloatingExpert::_toggleNote(const QString& kind)
{
    // One flag serves both kinds: "floating_amendment" arriving while the expert panel is open
    // closes that panel and opens nothing, so a second message is needed to get the amendment
    // chat.
    if (m_panelOpen) {
        Router::instance().back(); // the awaited dialog ends: panelClosed
        return;
    }
    const int index = int(LoacalStorage::instance().getInt(kExpertNoteIndex).value_or(0));
    qCDebug(lcFloatingExpert) << "Setting note index to: " << index;
    getNode()->setCurrentNote(index);
    // Set before the dialog starts, so a message that arrives while it is open takes the closing
    // branch above.
    m_panelOpen = true;
    // The layer the panel lies on.
    const QRect area = window()->rect().marginsRemoved(Router::instance().modalInsets());
    const panel_geometry::Placement placed
        = panel_geometry::fitToWindow(m_panelPosition, m_panelSize, QSizeF(area.width(), area.height()));
    // The fitted placement goes into the members only; storage is written by the panel's move and
    // size callbacks.
    m_panelPosition = placed.position;
    m_panelSize = placed.size;

    const bool expert = kind == QLatin1String("expert");
    // Everything is passed as a parameter because parameters are copied into the coroutine's
    // frame. Captures would live in this temporary lambda, which is gone after the first
    // suspension.
    [](QPointer<FloatingExpert> self, bool expert, panel_geometry::Placement placed) -> QCoro::Task<void> {
        const DialogOptions options{
            .name = expert ? QStringLiteral("floating_expert") : QStringLiteral("floating_amendment"),
            .barrierColor = Qt::transparent,
            .barrierDismissible = false,
            .fill = true};
        // Named before the co_await: g++ 12 destroys the captures of a lambda that is a temporary of
        // the awaited expression twice.
        const auto buildPanel = [self, expert, placed] {
            DragDialog::Options options;
            options.initialPosition = placed.position;
            options.initialSize = placed.size;
            options.title = expert ? floatingExpertTitle(QStringLiteral("🎓"), QStringLiteral("AI专家"))
                                   : floatingExpertTitle(QStringLiteral("💬"), QStringLiteral("修改建议"));
            options.primary = QApplication::palette().color(QPalette::Highlight);
            // The two views are unrelated pointer types, so the cast gives the conditional its
            // common type.
            options.content = expert ? static_cast<QWidget*>(new ExpertChatView(self->m_projectId))
                                     : new AmendmentChatView(self->m_projectId, self->m_reportId);
            // Storage is written even when this widget is gone; the member lets the next opening
            // use the new position without reading storage again.
            options.onPositionChanged = [self](QPointF offset) {
                if (self)
                    self->m_panelPosition = offset;
                LoacalStorage::instance().setDouble(kExpertPositionX, offset.x());
                LoacalStorage::instance().setDouble(kExpertPositionY, offset.y());
            };
            options.onSizeChanged = [self](QSizeF size) {
                if (self)
                    self->m_panelSize = size;
                LoacalStorage::instance().setDouble(kExpertWidth, size.width());
                LoacalStorage::instance().setDouble(kExpertHeight, size.height());
            };
            // Closes through the router, so that the awaited dialog ends and panelClosed() resets
            // the flag.
            options.onClose = [] { Router::instance().back(); };
            auto* panel = new DragDialog(std::move(options));
            if (self)
                self->m_panel = panel;
            return panel;
        };
        co_await Router::instance().dialog(buildPanel, options);
        // The widget may have been destroyed while the dialog was open; then the index is not
        // saved.
        if (self)
            self->panelClosed();
    }(this, expert, placed);
}

// The index is asked for now, as it may have changed while the panel was open, and the next
// opening starts from it. Clearing the flag lets the next message open a panel.
void FloatingExpert::panelClosed()
{
    const int index = getNode()->currentIndex();
    qCDebug(lcFloatingExpert) << "Saving note index on close: " << index;
    LoacalStorage::instance().setInt(kExpertNoteIndex, index);
    m_panelOpen = false;
}
