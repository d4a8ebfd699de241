/*
 * Builds the panel's column and connects it to a controller held by the registry. The controller
 * supplies the engine, preview and attachments that the shared PanelChatBody works on, and its
 * notifications come back through watch() to refresh the header, files and panes. The view owns
 * the body but keeps only a QPointer to the controller, which may go first.
 */
#include "components/eic/chat/eic_chat_view.h"

#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/eic/chat/eic_chat_view_controller.h"
#include "framework/plain_label.h"
#include "framework/registry.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kEicChatViewId = QStringLiteral("chatView");
const QString kEicChipId = QStringLiteral("modelView");
constexpr int kEicStripHeight = 30;

} // namespace

EICChatView::EICChatView(const QString& projectId, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<EICChatViewController>()))
{
    setObjectName(kEicChatViewId);
    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(10, 0, 0, 10);
    column->setSpacing(0);
    column->addSpacing(kEicStripHeight);
    column->addWidget(buildHeader());
    // The project id is asked for through a callback because the body is built before initState()
    // runs; it answers with an empty string once the controller is gone.
    m_body = std::make_unique<PanelChatBody>(
        PanelChatBody::Parts{.engine = &m_controller->engine(),
            .preview = &m_controller->preview(),
            .attachments = &m_controller->attachments(),
            .projectId = [this] { return m_controller ? m_controller->projectId : QString(); },
            .toolBarOffset = panel_layout::kEicToolBarOffset},
        this, m_column, column);

    // Watching starts before initState(), so updates it sends are not missed, and the refresh() at
    // the end fills the view even if none came. The watch under kEicChatViewId runs the full
    // refresh(), the one without an id renews just the files.
    m_controller->watch(this, kEicChatViewId, [this] { refresh(); });
    m_controller->watch(this, [this] { m_body->refreshFiles(); });
    m_controller->initState(projectId);
    refresh();
}

EICChatView::~EICChatView() = default; // the body takes the column and the pane

EICChatViewController* EICChatView::controller() const
{
    return m_controller;
}

QWidget* EICChatView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName(QStringLiteral("eicHeader"));
    header->setFixedHeight(panel_layout::kHeaderHeight);
    auto* column = new QVBoxLayout(header);
    column->setSpacing(2);
    // Created empty; refresh() sets the text, with a general title while the project has no name.
    m_title = plainLabel(QString(), header);
    m_title->setObjectName(QStringLiteral("projectTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px;"));
    m_chip = new QPushButton(QStringLiteral("外部信息收集 ⌄"), header);
    m_chip->setObjectName(kEicChipId);
    m_chip->setFlat(true);
    m_chip->setCursor(Qt::PointingHandCursor);
    m_chip->setStyleSheet(QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; border-radius: 6px;"
                                         " padding: 2px 8px; } QPushButton:hover { background: palette(midlight); }"));
    connect(m_chip, &QPushButton::clicked, this, &EICChatView::openHeaderMenu);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_chip, 0, Qt::AlignHCenter);
    return header;
}

void EICChatView::refresh()
{
    const QString name = m_controller->projectInfo.name;
    m_title->setText(name.isEmpty() ? QStringLiteral("项目管理") : name);
    m_body->refreshFiles();
    m_body->placePanes();
}

void EICChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // A resize can still arrive after the controller is gone; the panes then stay where they were.
    if (m_controller)
        m_body->placePanes();
}

void EICChatView::openHeaderMenu()
{
    // The action captures the controller's QPointer and not the view, so it does not depend on the
    // view still existing when the user chooses. A controller gone by then means nothing was
    // deleted.
    PanelChatBody::openDeleteMenu(m_chip, [controller = m_controller]() -> QCoro::Task<bool> {
        return controller ? controller->resetChat() : PanelChatBody::nothingDeleted();
    });
}
