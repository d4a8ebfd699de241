/*
 * Builds the report page, places its panes by hand and turns handle drags into pane widths. The
 * constructor registers the controller first and then creates the panes, which are handed a
 * reference to it. Toggles and handles change state by calling the controller; its update ids come
 * back through the watches, which refresh a pane or a handle and, for the panes, place the row
 * again. Placement reads the widths the controller stores and fits them to the room there is
 * without writing them back.
 */
#include "pages/project_report/project_report_page.h"

#include "components/amendment/chat/report_outline_reload.h"
#include "components/file_write/chat/chat_view.h"
#include "components/floating_expert/floating_expert.h"
#include "framework/registry.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_palette.h"
#include "pages/project_report/report_panes.h"

#include <QEnterEvent>
#include <QMouseEvent>
#include <QPointer>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Returned by reference, so that setChatPaneFactory can replace the stored factory. A page reads
// it once, while it is built, so a new factory affects pages built later.
ProjectReportPage::PaneFactory& chatPaneFactory()
{
    static ProjectReportPage::PaneFactory factory
        = [](ProjectReportLogic& logic, QWidget* parent) -> QWidget* { return new filewrite::ChatView(logic, parent); };
    return factory;
}

// The amendment panel's way back to the page: clear the chapter, reload the outline.
class ReportPageReload : public ReportOutlineReload {
public:
    explicit ReportPageReload(ProjectReportLogic* logic)
        : m_logic(logic)
    {
    }

    void clearSelection() override
    {
        // A fresh node has no chapter behind it, so selecting it clears the selection. nodeClick
        // still refuses while the chat is answering.
        if (m_logic)
            m_logic->nodeClick(std::make_shared<ReportNode>());
    }
    QCoro::Task<void> getReportTree() override
    {
        if (m_logic)
            co_await m_logic->getReportTree();
    }

private:
    // Held weakly: the registry holds this object separately from the controller, and once the
    // controller is gone both calls do nothing.
    QPointer<ProjectReportLogic> m_logic;
};

QToolButton* paneToggle(QWidget* parent)
{
    auto* toggle = new QToolButton(parent);
    toggle->setFixedSize(30, 30);
    toggle->setCursor(Qt::PointingHandCursor);
    toggle->setStyleSheet(QStringLiteral("QToolButton { background: #257CFF; color: white; border: none;"
                                         " border-radius: 6px; font-weight: bold; }"));
    return toggle;
}

} // namespace

ProjectReportPage::ProjectReportPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("projectReportPage"));
    // The registry takes ownership and m_logic only borrows. This has to come before the panes,
    // the handles and the reload object, which are all given the controller.
    m_logic = Registry::instance().put(std::make_unique<ProjectReportLogic>());
    Registry::instance().put<ReportOutlineReload>(std::make_unique<ReportPageReload>(m_logic));
    m_panes = new QWidget;
    m_panes->setObjectName(QStringLiteral("reportPanes"));
    auto* host = new QVBoxLayout(this);
    host->setContentsMargins(0, 0, 0, 0);
    host->addWidget(new FloatingExpert(m_panes, m_logic->projectId, m_logic->reportId, this));
    m_left = new ReportOutlinePane(*m_logic, m_panes);
    m_leftHandle = new ReportHandle(*m_logic, true, m_panes);
    // The editor pane gets a callback rather than a number, because the shared width changes with
    // each resize.
    m_center = new ReportEditorPane(
        *m_logic, [this] { return availableWidth(); }, m_panes);
    m_rightHandle = new ReportHandle(*m_logic, false, m_panes);
    m_right = new QWidget(m_panes);
    m_right->setObjectName(QStringLiteral("reportChatPane"));
    buildChatPane();

    // Without an id the watch answers a general update, so everything is laid out again. The
    // watches below answer one id each.
    m_logic->watch(this, [this] { fullBuild(); });
    m_logic->watch(this, QStringLiteral("leftView"), [this] {
        m_left->refresh();
        placePanes();
    });
    m_logic->watch(this, QStringLiteral("centerView"), [this] {
        m_center->refresh();
        placePanes();
    });
    m_logic->watch(this, QStringLiteral("rightView"), [this] { placePanes(); });
    // A handle's hover or drag state changes its colour but no width, so nothing is placed again.
    m_logic->watch(this, QStringLiteral("leftHandllerView"), [this] { m_leftHandle->refresh(); });
    m_logic->watch(this, QStringLiteral("rightHandllerView"), [this] { m_rightHandle->refresh(); });
    m_panes->installEventFilter(this); // every pane exists now
    fullBuild();
}

ProjectReportPage::~ProjectReportPage() = default;

void ProjectReportPage::setChatPaneFactory(PaneFactory factory)
{
    chatPaneFactory() = std::move(factory);
}

void ProjectReportPage::buildChatPane()
{
    auto* layout = new QVBoxLayout(m_right);
    layout->setContentsMargins(0, 0, 0, 0);
    auto* toggle = paneToggle(m_right);
    toggle->setObjectName(QStringLiteral("reportCenterToggle"));
    connect(toggle, &QToolButton::clicked, this, [this] { m_logic->centerWidthOC(availableWidth()); });
    layout->addWidget(toggle, 0, Qt::AlignLeft | Qt::AlignTop);
    // An empty factory, or one that returns null, leaves m_chat null; a stretch then fills the
    // pane, and later uses of m_chat check for null.
    if (chatPaneFactory())
        m_chat = chatPaneFactory()(*m_logic, m_right);
    if (m_chat)
        layout->addWidget(m_chat, 1);
    else
        layout->addStretch(1);
}

double ProjectReportPage::availableWidth() const
{
    // With 1208 pixels and two handles of 4, the panes share 1200. The clamp keeps a host narrower
    // than its handles from giving a negative width.
    return std::max(0, m_panes->width() - 2 * ReportHandle::kWidth);
}

bool ProjectReportPage::eventFilter(QObject* watched, QEvent* event)
{
    // A resize changes the room to share, so the stored widths are worked out anew. A layout
    // request comes far more often and may follow from placing itself; comparing with m_chatLeast
    // limits it to real changes. The event is passed on either way.
    if (watched == m_panes && event->type() == QEvent::Resize)
        fullBuild();
    else if (watched == m_panes && event->type() == QEvent::LayoutRequest && chatLeast() != m_chatLeast)
        placePanes(); // the chat's least width changed (its preview or drawer opened or closed)
    return QWidget::eventFilter(watched, event);
}

int ProjectReportPage::chatLeast() const
{
    return m_chat ? m_chat->minimumSizeHint().width() : 0;
}

void ProjectReportPage::fullBuild()
{
    // Must run first, because placePanes reads the widths this call sets.
    m_logic->layoutWidths(availableWidth());
    m_left->refresh();
    m_center->refresh();
    m_leftHandle->refresh();
    m_rightHandle->refresh();
    placePanes();
}

void ProjectReportPage::placePanes()
{
    const ReportPalette palette = ReportPalette::current();
    setStyleSheet(QStringLiteral("#reportPanes, #reportChatPane { background: %1; }").arg(palette.page.name()));
    m_panes->setAttribute(Qt::WA_StyledBackground);
    const PaneWidths& widths = m_logic->widths;
    // The chat asks for its least width (more beside an open preview or drawer).
    m_chatLeast = chatLeast();
    // The result is a separate copy, so an editor that gives way to the chat does not lose its
    // stored width.
    const PaneWidths shown = widths.placed(availableWidth(), m_chatLeast);
    // A pane given way keeps only its toggle.
    m_center->setGivenWay(shown.center < PaneWidths::kLeastEditor);
    // The second condition keeps the chat visible on a narrow page, where it has the whole width
    // and still falls short of its least.
    if (m_chat)
        m_chat->setVisible(shown.right >= PaneWidths::kLeastChat || shown.right >= availableWidth());
    const int height = m_panes->height();
    int x = 0;
    auto place = [&x, height](QWidget* pane, double width) {
        // Fractions are cut off here and the right pane takes what is left, so no gap shows. With
        // 1208 pixels, left 300.6 and center 500.6, x goes 300, 304, 804, 808 and the right pane
        // gets 400.
        const int w = std::max(0, int(width));
        pane->setGeometry(x, 0, w, height);
        pane->setVisible(w > 0);
        x += w;
    };
    place(m_left, shown.left);
    place(m_leftHandle, ReportHandle::kWidth);
    place(m_center, shown.center);
    place(m_rightHandle, ReportHandle::kWidth);
    place(m_right, std::max(0.0, double(m_panes->width() - x)));
    auto* toggle = m_right->findChild<QToolButton*>(QStringLiteral("reportCenterToggle"));
    // Follows the stored width and not the placed one, so an editor that merely gave way for lack
    // of room does not flip the arrow.
    toggle->setText(widths.center != 0 ? QStringLiteral("«") : QStringLiteral("»"));
    m_right->setStyleSheet(
        widths.center == 0 ? QStringLiteral("#reportChatPane { border-left: 1px solid #BDBDBD; }") : QString());
}

ReportHandle::ReportHandle(ProjectReportLogic& logic, bool left, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_left(left)
{
    setObjectName(left ? QStringLiteral("reportLeftHandle") : QStringLiteral("reportRightHandle"));
    setAttribute(Qt::WA_StyledBackground);
    setCursor(Qt::SizeHorCursor);
    setFixedWidth(kWidth);
}

void ReportHandle::refresh()
{
    const bool active = m_left ? m_logic.leftHandleHover || m_logic.leftHandleDragging
                               : m_logic.rightHandleHover || m_logic.rightHandleDragging;
    const ReportPalette palette = ReportPalette::current();
    setStyleSheet(QStringLiteral("background: %1;").arg((active ? palette.handleActive : palette.page).name()));
}

void ReportHandle::enterEvent(QEnterEvent* event)
{
    m_left ? m_logic.changeLeftHandller(true) : m_logic.changeRightHandller(true);
    QWidget::enterEvent(event);
}

void ReportHandle::leaveEvent(QEvent* event)
{
    m_left ? m_logic.changeLeftHandller(false) : m_logic.changeRightHandller(false);
    QWidget::leaveEvent(event);
}

void ReportHandle::mousePressEvent(QMouseEvent* event)
{
    // Global coordinates are needed because the handle itself moves during the drag. The two
    // neighbouring widths are kept from the press, so each move is worked out from the start and
    // rounding cannot add up.
    m_startX = event->globalPosition().x();
    const PaneWidths& widths = m_logic.widths;
    m_startA = m_left ? widths.left : widths.center;
    m_startB = m_left ? widths.center : widths.right;
    m_left ? m_logic.panLeftHandller(true) : m_logic.panRightHandller(true);
}

void ReportHandle::mouseMoveEvent(QMouseEvent* event)
{
    // What one pane gains the other loses. Starting from 300 and 600, a move of 40 to the right
    // asks for 340 and 560, and the sum stays 900.
    const double d = event->globalPosition().x() - m_startX;
    if (m_left)
        m_logic.leftWidthChange(m_startA + d, m_startB - d);
    else
        m_logic.rightWidthChange(m_startA + d, m_startB - d);
}

void ReportHandle::mouseReleaseEvent(QMouseEvent*)
{
    // Qt sends the release here even if the pointer has left the handle, since the press grabbed
    // the mouse.
    m_left ? m_logic.panLeftHandller(false) : m_logic.panRightHandller(false);
}
