/*
 * Draws a project's home page from the controller's state and hands the user's actions back to it.
 * The constructor builds the fixed parts once: the scrolled column, the composer, the attachment
 * strip and the notice. The varying parts are brought up to date by refresh(), which runs at the
 * end of construction, on the controller's notifications and on each resize, so text being edited
 * is kept in the controller and not in widgets that get replaced. The side drawer exists only
 * while open and has its own rebuild. Overlays are placed after the menus because their position
 * depends on them.
 */
#include "pages/project_info/session_list/session_list_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/chat/attachment_chip.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/expert_box.h"
#include "components/chat_engine/answer_source_model.h"
#include "components/common/layout_utils.h"
#include "components/floating_note/note_button_room.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_dialog.h"
#include "pages/project_info/session_list/menu/foot_tab_menu.h"
#include "pages/project_info/session_list/menu/left_drawer_content.h"
#include "pages/project_info/session_list/menu/left_tab_menu.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// A session card: name, "已收藏", create time; the delete button shows while the pointer is over it.
class SessionCardView : public QWidget {
public:
    SessionCardView(
        const SessionItemModel& session, std::function<void()> open, std::function<void()> remove, QWidget* parent)
        : QWidget(parent)
        , m_open(std::move(open))
    {
        setObjectName(QStringLiteral("sessionCard"));
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
        auto* column = new QVBoxLayout(this);
        auto* first = new QHBoxLayout;
        auto* name = plainLabel(session.name, this);
        name->setObjectName(QStringLiteral("sessionName"));
        first->addWidget(name, 1);
        if (session.collect == 1) {
            auto* badge = new PlainLabel(QStringLiteral("已收藏"), this);
            badge->setStyleSheet(
                QStringLiteral("background: #A3512B; color: white; font-size: 10px; padding: 1px 4px;"));
            first->addWidget(badge);
        }
        m_delete = new QPushButton(QStringLiteral("🗑"), this);
        m_delete->setObjectName(QStringLiteral("sessionDelete"));
        m_delete->setFlat(true);
        m_delete->hide();
        connect(m_delete, &QPushButton::clicked, this, std::move(remove));
        first->addWidget(m_delete);
        column->addLayout(first);
        auto* time = plainLabel(session.create_time, this);
        time->setObjectName(QStringLiteral("sessionTime"));
        column->addWidget(time);
        // In the dark theme the hint colour is written with its alpha channel (#AARRGGBB); plain
        // name() would drop the alpha and give a fully opaque colour.
        followTheme(this, [this](const ThemeData& theme) {
            setStyleSheet(
                QStringLiteral("#sessionCard { border: 1px solid #D0D3D9; border-radius: 8px; }"
                               "#sessionCard:hover { background: %1; }"
                               "#sessionTime { font-size: 10px; color: %2; }")
                    .arg(theme.canvasColor.name(),
                        theme.dark ? theme.hintColor.name(QColor::HexArgb) : theme.secondaryTextColor.name()));
        });
    }

protected:
    // Moving from the card onto one of its children sends the card no leave event, so the button
    // stays visible while the pointer travels to it.
    void enterEvent(QEnterEvent*) override { m_delete->show(); }
    void leaveEvent(QEvent*) override { m_delete->hide(); }
    // A left click on the delete button is consumed by the button and does not arrive here, so
    // removing a session does not also open it.
    void mouseReleaseEvent(QMouseEvent*) override { m_open(); }

private:
    std::function<void()> m_open;
    QPushButton* m_delete;
};

// The dimmed page behind the foot tab menu's side drawer: a press on it closes the drawer.
class SideDrawerBackdrop : public QWidget {
public:
    SideDrawerBackdrop(std::function<void()> close, QWidget* parent)
        : QWidget(parent)
        , m_close(std::move(close))
    {
        setAttribute(Qt::WA_StyledBackground);
        setStyleSheet(QStringLiteral("#sideDrawer { background: rgba(0, 0, 0, 90); }"));
    }

protected:
    // Closing deletes this widget, so the call is queued until the mouse event has been handled.
    // As the widget is also the call's context, a call still waiting when the widget goes is
    // dropped.
    void mousePressEvent(QMouseEvent*) override { QMetaObject::invokeMethod(this, m_close, Qt::QueuedConnection); }

private:
    std::function<void()> m_close;
};

} // namespace

// Widgets that refresh() and the functions it calls use must all exist before the refresh at the
// end. The column starts without a parent and gets one when its row is laid out inside the scroll
// area.
SessionListPage::SessionListPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<SessionListController>()))
    , m_column(new QWidget)
{
    setObjectName(QStringLiteral("sessionListPage"));
    auto* outer = new QHBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(16);
    // Holds the scroll area and, on a narrow page, the foot bar below it. The left tab menu goes
    // into the outer row instead, in front of this widget.
    m_main = new QWidget(this);
    m_mainColumn = new QVBoxLayout(m_main);
    m_mainColumn->setContentsMargins(0, 0, 0, 0);
    m_mainColumn->setSpacing(0);
    auto* scroll = new QScrollArea(m_main);
    // Lets the inner widget follow the viewport's width, which the horizontal centring of the
    // column needs.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_mainColumn->addWidget(scroll, 1);
    outer->addWidget(m_main, 1);
    auto* centre = new QWidget;
    auto* centreRow = new QHBoxLayout(centre);
    centreRow->addWidget(m_column, 0, Qt::AlignTop | Qt::AlignHCenter);
    scroll->setWidget(centre);
    m_column->setMaximumWidth(672);
    m_column->setMinimumWidth(280);

    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(0, 100, 0, 20);
    auto* greeting = new PlainLabel(QStringLiteral("澜川知策，很高兴与您相遇！"), m_column);
    greeting->setStyleSheet(QStringLiteral("font-size: 24px; font-weight: 500;"));
    column->addWidget(greeting);
    auto* intro = new PlainLabel(
        QStringLiteral(
            "无论是知识管理、智能分析，还是文案撰写，澜川知策都能为您的工作提供强大支持，助力每一个项目的成功~"),
        m_column);
    intro->setWordWrap(true);
    intro->setStyleSheet(QStringLiteral("font-size: 16px;"));
    column->addWidget(intro);
    // An empty layout that marks the project row's place between the introduction and the
    // composer, so that rebuildProjectRow() can add a new row without knowing its index. The
    // layout for the sessions further down serves the same way.
    m_projectSlot = new QVBoxLayout;
    column->addLayout(m_projectSlot);

    m_composer = new ComposerBox(ComposerBox::Kind::NewSession, m_column);
    column->addWidget(m_composer);
    m_strip = new AttachmentStrip(AttachmentChip::Unprocessed::Veiled, m_column);
    m_strip->setObjectName(QStringLiteral("newSessionStrip"));
    m_strip->setMinimumHeight(50);
    m_strip->setAttribute(Qt::WA_StyledBackground);
    m_strip->setStyleSheet(QStringLiteral("#newSessionStrip { border: 1px solid #D0D3D9; border-top: none; "
                                          "border-bottom-left-radius: 8px; border-bottom-right-radius: 8px; }"));
    column->addWidget(m_strip);
    m_composer->addDropArea(m_strip);
    AttachmentPipeline& attachments = m_controller->attachments();
    connect(m_strip, &AttachmentStrip::removeRequested, &attachments, &AttachmentPipeline::delInputFile);
    // The pipeline is the connection's context object, so the connection ends with it and the
    // captured reference is not used afterwards.
    connect(m_composer, &ComposerBox::attachRequested, &attachments, [&attachments] { attachments.onPickFile(); });
    connect(m_composer, &ComposerBox::filesDropped, &attachments, &AttachmentPipeline::getDragFile);
    connect(m_composer, &ComposerBox::attachmentsPasted, &attachments, &AttachmentPipeline::pasteImg);
    // Typing is copied to the controller at once. refresh() compares the two texts before writing
    // back, which keeps this from becoming a loop.
    connect(m_composer->field(), &QPlainTextEdit::textChanged, this,
        [this] { m_controller->input = m_composer->field()->toPlainText(); });
    // A QCoro task starts running when it is called, and dropping the returned task does not
    // cancel it, so the session is created without anyone waiting here.
    connect(m_composer, &ComposerBox::sendRequested, this, [this] { m_controller->addSession(); });
    m_expertBox = new ExpertBox;
    m_composer->setPicker(m_expertBox);
    connect(m_expertBox, &ExpertBox::expertChosen, this,
        [this](const QString& value) { m_controller->expertChange(value); });
    connect(m_expertBox, &ExpertBox::openExpertChanged, this, [this](bool on) { m_controller->openExpertChange(on); });
    m_controller->watch(this, QStringLiteral("expertView"), [this] { refresh(); });
    connect(m_composer, &ComposerBox::model2Chosen, this, [this](const QString& value) {
        m_controller->model2Change(value);
        refresh();
    });
    // The flag is written straight into the answer source, which notifies nobody, so the page has
    // to refresh itself for the chip to show the new value.
    connect(m_composer, &ComposerBox::onlineChanged, this, [this](bool on) {
        m_controller->source.isOnline = on;
        refresh();
    });
    // The project and the model are read when the button is pressed, so the dialog gets the
    // current values and not those from construction.
    connect(m_composer, &ComposerBox::personalModuleRequested, this,
        [this] { start_point_dialog::open(m_controller->projectId, {}, {}, m_controller->source.model); });
    column->addSpacing(20);
    m_sessions = new QVBoxLayout;
    column->addLayout(m_sessions);
    column->addStretch();

    // A direct child of the page that belongs to no layout; placeOverlays() sizes, positions and
    // raises it.
    m_notice = new PlainLabel(QStringLiteral("内容由 AI 生成，仅用作参考，请仔细甄别"), this);
    m_notice->setObjectName(QStringLiteral("aiNotice"));
    const ThemeData& theme = currentTheme();
    m_notice->setStyleSheet(QStringLiteral("font-size: 14px; color: %1;").arg(theme.secondaryTextColor.name()));
    // The scrolled column ends above the notice's band: no card ever lies under it.
    m_notice->ensurePolished();
    // Polishing first applies the 14px font, so the hint is the real height. The 20 matches the
    // gap placeOverlays() leaves under the notice and the 8 is room above it: a notice 20 high
    // reserves 48. The foot bar is appended after this space, so the band stays directly above the
    // bar.
    m_mainColumn->addSpacing(m_notice->sizeHint().height() + 20 + 8);

    m_controller->watch(this, [this] { refresh(); });
    m_controller->watch(this, QStringLiteral("session_list_box"), [this] { refresh(); });
    m_controller->watch(this, QStringLiteral("session_draw"), [this] { rebuildSideDrawer(); });
    // The hold has to come before the refresh below, since that refresh is already able to release
    // it. With both parts loaded, nothing is held.
    if (!m_controller->projectLoaded || !m_controller->sessionsLoaded)
        framework::holdFirstFrame(this);
    refresh();
}

// Up to 600 pixels counts as narrow, from 601 as wide. The left tab menu is made or removed only
// when that class changes, so ordinary refreshes keep the same widget; the initial -1 equals
// neither class and forces the first build. The foot bar, by contrast, is replaced on every call.
void SessionListPage::placeMenus()
{
    const int narrow = width() <= 600 ? 1 : 0;
    if (narrow != m_narrow) {
        m_narrow = narrow;
        delete m_leftTab;
        m_leftTab = nullptr;
        if (!narrow) {
            m_leftTab = new LeftTabCom(m_controller->projectId, m_controller->type, this);
            // The cast holds because the constructor installed a QHBoxLayout; index 0 puts the
            // menu to the left of the main part.
            static_cast<QHBoxLayout*>(layout())->insertWidget(0, m_leftTab);
        }
    }
    // The bar shows the controller's choice and count as they are now.
    if (m_footBar)
        m_footBar->deleteLater();
    m_footBar = nullptr;
    if (narrow) {
        m_footBar = new FootTabCom(
            *m_controller, [this] { openSideDrawer(); }, m_main);
        m_mainColumn->addWidget(m_footBar);
    }
    m_column->layout()->setContentsMargins(narrow ? 20 : 0, 100, narrow ? 20 : 0, 20);
}

// Calling this while the drawer is open reuses the backdrop and renews its content. The explicit
// show() is needed because a child added to a visible parent stays hidden, and placeOverlays()
// then gives the drawer its geometry and brings it to the front.
void SessionListPage::openSideDrawer()
{
    if (!m_sideDrawer) {
        m_sideDrawer = new SideDrawerBackdrop([this] { closeSideDrawer(); }, this);
        m_sideDrawer->setObjectName(QStringLiteral("sideDrawer"));
        auto* layout = new QHBoxLayout(m_sideDrawer);
        layout->setContentsMargins(0, 0, 0, 0);
    }
    rebuildSideDrawer();
    m_sideDrawer->show();
    placeOverlays();
}

// Clearing the pointer is what tells rebuildSideDrawer() and placeOverlays() that no drawer is
// open. A call with none open does nothing, as deleting a null pointer is harmless.
void SessionListPage::closeSideDrawer()
{
    delete m_sideDrawer;
    m_sideDrawer = nullptr;
}

// The content takes nine tenths of the page, rounded down: 337 of 375 pixels. The stretch leaves
// the rest as bare backdrop, where a press closes the drawer.
void SessionListPage::rebuildSideDrawer()
{
    if (!m_sideDrawer)
        return;
    auto* row = static_cast<QHBoxLayout*>(m_sideDrawer->layout());
    clearLayout(row);
    QWidget* content = FootTabCom::buildSideContent(*m_controller, int(width() * 0.9));
    content->setFixedWidth(int(width() * 0.9));
    row->addWidget(content);
    row->addStretch();
}

void SessionListPage::placeOverlays()
{
    m_notice->adjustSize();
    // Above the foot tab menu on a narrow page, so that it never covers the menu's entries, and
    // clear of the note's button; the drawers lie over it.
    // Its height, not its hint: the menu holds a fixed height under what its layout asks for.
    const int bottom = m_footBar ? m_footBar->height() : 0;
    // On a page 800 high, a notice 20 high goes to y = 760 without a foot bar, and to 704 above a
    // bar of 56.
    m_notice->move(
        width() - m_notice->width() - floating_note::kRightClearance, height() - bottom - m_notice->height() - 20);
    m_notice->raise();
    // The drawer is created and destroyed to match the controller's flag, so each opening starts
    // with new content.
    const bool showDrawer = m_controller->showDrawer;
    if (showDrawer && !m_conversationDrawer)
        m_conversationDrawer = new LeftDrawerContent(this);
    else if (!showDrawer && m_conversationDrawer) {
        delete m_conversationDrawer;
        m_conversationDrawer = nullptr;
    }
    if (m_conversationDrawer) {
        // Uses the same limit as placeMenus(): a page 601 wide gets a drawer of 270, one 600 wide
        // gets 540.
        m_conversationDrawer->setGeometry(0, 0, width() > 600 ? 270 : int(width() * 0.9), height());
        m_conversationDrawer->show();
        m_conversationDrawer->raise();
    }
    // Raised last, so the side drawer ends up above both the notice and the conversation drawer.
    if (m_sideDrawer) {
        m_sideDrawer->setGeometry(rect());
        m_sideDrawer->raise();
    }
}

// The menus come first because placeOverlays() reads the height of the foot bar they create. The
// composer's text is replaced only if it differs, since setPlainText() would reset the cursor and
// the undo history at each refresh. The first frame is released once both the project and the
// sessions are loaded.
void SessionListPage::refresh()
{
    placeMenus();
    rebuildProjectRow();
    rebuildSessions();
    if (m_composer->field()->toPlainText() != m_controller->input)
        m_composer->field()->setPlainText(m_controller->input);
    m_strip->setRecords(m_controller->inputFiles, true);
    m_composer->setChips({.model2 = m_controller->source.model2,
        .generalModel = m_controller->generalModel.value,
        .writingModel = m_controller->writingModel.value,
        .isOnline = m_controller->source.isOnline});
    m_expertBox->setState({.expertList = m_controller->expertList,
        .expertId = m_controller->source.expertId,
        .pickerText = m_controller->source.expertName,
        .openExpert = m_controller->source.openExpert,
        .answering = false});
    placeOverlays();
    if (m_controller->projectLoaded && m_controller->sessionsLoaded)
        framework::releaseFirstFrame(this);
}

// A full refresh is needed because the choice of menu and the column's margins depend on the
// width, and no layout moves the overlays.
void SessionListPage::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    refresh();
}

// Replaces the whole row with either the edit field or the name. Each keystroke goes to pNameText,
// from which a new field is filled, so a refresh in the middle of editing keeps what was typed.
void SessionListPage::rebuildProjectRow()
{
    delete m_projectRow;
    m_projectRow = new QWidget(m_column);
    auto* row = new QHBoxLayout(m_projectRow);
    row->setContentsMargins(0, 20, 0, 0);
    if (m_controller->showEditName) {
        auto* field = new QLineEdit(m_controller->pNameText, m_projectRow);
        field->setObjectName(QStringLiteral("projectNameField"));
        field->setPlaceholderText(QStringLiteral("请输入项目名称"));
        connect(field, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->pNameText = text; });
        auto* save = new QPushButton(QStringLiteral("✓"), m_projectRow);
        save->setObjectName(QStringLiteral("projectNameSave"));
        save->setStyleSheet(QStringLiteral("color: #10B981;"));
        connect(save, &QPushButton::clicked, this, [this] { m_controller->editPName(); });
        row->addWidget(field, 1);
        row->addWidget(save);
    } else {
        auto* name = new PlainLabel(m_controller->projectInfo.name, m_projectRow);
        name->setObjectName(QStringLiteral("projectName"));
        name->setStyleSheet(QStringLiteral("font-size: 20px;"));
        row->addWidget(name, 1);
        // Only the project's creator gets the pencil, which is the way into editing on this page.
        if (m_controller->projectInfo.is_creator == 1) {
            auto* pencil = new QPushButton(QStringLiteral("✎"), m_projectRow);
            pencil->setObjectName(QStringLiteral("projectNameEdit"));
            pencil->setToolTip(QStringLiteral("编辑项目名称"));
            pencil->setFlat(true);
            // Large enough that its thin strokes show the colour itself, not a paler edge.
            pencil->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(currentTheme().linkColor.name()));
            connect(pencil, &QPushButton::clicked, this, [this] { m_controller->showEditNameChange(true); });
            row->addWidget(pencil);
        }
    }
    m_projectSlot->addWidget(m_projectRow);
}

void SessionListPage::rebuildSessions()
{
    clearLayoutNow(m_sessions);
    if (!m_controller->sessionsLoaded) {
        auto* loading = new PlainLabel(QStringLiteral("加载中..."), m_column);
        loading->setObjectName(QStringLiteral("sessionsLoading"));
        loading->setAlignment(Qt::AlignCenter);
        m_sessions->addWidget(loading);
        return;
    }
    const auto& sessions = m_controller->sessionList;
    // Up to two sessions are all shown, whatever maxLength says. Beyond that maxLength decides,
    // capped by the list's size so the loop cannot run past its end: five sessions with maxLength
    // 2 give two cards, and four sessions with maxLength 5 give four.
    const qsizetype shown = sessions.size() <= SessionListController::kCollapsedLength
        ? sessions.size()
        : std::min<qsizetype>(m_controller->maxLength, sessions.size());
    for (qsizetype i = 0; i < shown; ++i)
        m_sessions->addWidget(sessionCard(sessions[i]));
    if (sessions.size() > SessionListController::kCollapsedLength) {
        // The collapsed state is not stored separately but read from maxLength being 2. The label
        // counts the whole list, so five sessions show 5 in both states.
        const bool collapsed = m_controller->maxLength == SessionListController::kCollapsedLength;
        auto* toggle = new QPushButton(collapsed ? QStringLiteral("⇊ 展开（%1）").arg(sessions.size())
                                                 : QStringLiteral("⇈ 收起（%1）").arg(sessions.size()),
            m_column);
        toggle->setObjectName(QStringLiteral("sessionToggle"));
        toggle->setFlat(true);
        connect(toggle, &QPushButton::clicked, this, [this] { m_controller->maxLengthChange(); });
        m_sessions->addWidget(toggle, 0, Qt::AlignHCenter);
    }
}

// Both callbacks hold their own copy of the session, because the controller's list can change
// while the card still exists.
QWidget* SessionListPage::sessionCard(const SessionItemModel& session)
{
    return new SessionCardView(
        session, [this, session] { openSession(session); }, [this, session] { confirmDelete(session); }, m_column);
}

// Each model falls back separately: a session stored with only model2 opens with that model2 and
// the page's current model. The expert fields are passed on as stored, without a fallback.
void SessionListPage::openSession(const SessionItemModel& session)
{
    eventBus().fire(BusModel{QStringLiteral("changeLeftTabEmpty"), QString()});
    const AnswerSource stored = answer_source::loadLocal(session.id);
    Router::instance().toNamed(QStringLiteral("/project_manager"),
        {{"project_id", m_controller->projectId}, {"session_id", session.id}, {"expert_id", stored.expertId},
            {"openExpert", stored.openExpert}, {"expert_name", stored.expertName}, {"type", m_controller->type},
            {"model", stored.model.isEmpty() ? m_controller->source.model : stored.model},
            {"model2", stored.model2.isEmpty() ? m_controller->source.model2 : stored.model2},
            {"pin", m_controller->pin}});
}

// The callbacks hold a guarded pointer instead of the page, so confirming after the controller has
// gone just closes the dialog. The dialog does not wait for the deletion to finish. As a press
// outside does not dismiss it, the user has to choose one of the answers.
void SessionListPage::confirmDelete(const SessionItemModel& session)
{
    QPointer<SessionListController> controller(m_controller);
    Router::instance().dialog(
        [controller, session] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该会话？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, session] {
                        if (controller)
                            controller->delSession(session);
                        Router::instance().back();
                    }});
        },
        {.name = QStringLiteral("deleteSession"), .barrierDismissible = false});
}
