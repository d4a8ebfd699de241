#include "pages/project_info/member/member_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/slide_row/slide_row.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_info/member/add_member_sheet.h"
#include "pages/project_info/member/member_controller.h"
#include "pages/project_info/member/member_drawer.h"
#include "pages/project_info/member/member_row.h"
#include "pages/project_list/project_search_box.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QProgressBar>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* memberBarButton(const QString& glyph, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setText(glyph);
    button->setAutoRaise(true);
    button->setStyleSheet(QStringLiteral("QToolButton { font-size: 18px; }"));
    return button;
}

// The two swipe actions together take this share of the row.
constexpr double kMemberPaneRatio = 0.4;

} // namespace

QString progressText(double progress)
{
    QString text = QString::number(progress, 'g', QLocale::FloatingPointShortest);
    if (!text.contains(QLatin1Char('.')) && !text.contains(QLatin1Char('e')))
        text += QStringLiteral(".0");
    return text;
}

MemberPage::MemberPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<MemberController>())
    , m_titleButton(memberBarButton(QStringLiteral("ⓘ"), QStringLiteral("titleButton")))
    , m_gear(memberBarButton(QStringLiteral("⚙"), QStringLiteral("gearButton")))
    , m_progress(plainLabel())
    , m_follow(new QPushButton)
    , m_bar(new QProgressBar)
    , m_count(plainLabel())
    , m_rowsHost(new QWidget)
    , m_rows(new QVBoxLayout(m_rowsHost))
    , m_add(new QPushButton(QStringLiteral("＋ 添加成员")))
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<MemberController>());

    auto* back = memberBarButton(QStringLiteral("‹"), QStringLiteral("backButton"));
    connect(back, &QToolButton::clicked, this, [] { Router::instance().back(); });
    connect(m_titleButton, &QToolButton::clicked, this, [this] {
        if (m_controller->action)
            m_controller->confirmSelection();
        else
            showDescription();
    });
    connect(m_gear, &QToolButton::clicked, this, [this] { MemberDrawer::show(m_controller); });

    auto* search = new ProjectSearchBox(QStringLiteral("搜索人名"));
    m_search = search->field();
    m_search->setText(m_controller->searchName);
    // A change only stores the text; Enter searches.
    connect(search, &ProjectSearchBox::edited, m_controller,
        [this](const QString& text) { m_controller->searchName = text; });
    connect(search, &ProjectSearchBox::submitted, m_controller, [this](const QString& text) {
        m_controller->searchName = text;
        m_controller->getData();
    });

    m_progress->setStyleSheet(QStringLiteral("font-size: 14px;"));
    m_follow->setObjectName(QStringLiteral("followButton"));
    m_follow->setFixedSize(40, 40);
    m_follow->setStyleSheet(QStringLiteral("QPushButton { border-radius: 20px; background: #EEF4FF; color: #257CFF; "
                                           "font-size: 18px; border: none; }"));
    connect(m_follow, &QPushButton::clicked, this, [this] {
        Router::instance().toNamed(QStringLiteral("/project_follow"),
            {{QStringLiteral("project_id"), m_controller->projectId},
                {QStringLiteral("showEdit"), m_controller->isManagerView()}});
    });
    m_bar->setRange(0, 1000);
    m_bar->setTextVisible(false);
    m_bar->setFixedHeight(6);
    QSizePolicy barPolicy = m_bar->sizePolicy();
    barPolicy.setRetainSizeWhenHidden(true);
    m_bar->setSizePolicy(barPolicy);
    m_count->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().secondaryTextColor.name()));

    m_rows->setContentsMargins(0, 0, 0, 0);
    m_rows->setSpacing(8);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(m_rowsHost);
    m_rows->addWidget(m_count);
    m_rows->addStretch();

    m_add->setObjectName(QStringLiteral("addMemberButton"));
    m_add->setFixedHeight(44);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 8px; "
                                        "border: none; }"));
    connect(m_add, &QPushButton::clicked, this, [this] { AddMemberSheet::show(m_controller); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new ZuvCustomAppBar(
        {.title = m_controller->title, .leading = back, .titleSuffix = m_titleButton, .trailing = m_gear}));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->setSpacing(10);
    auto* progressRow = new QHBoxLayout;
    progressRow->addWidget(m_progress, 1);
    progressRow->addWidget(m_follow);
    body->addLayout(progressRow);
    body->addWidget(m_bar);
    body->addWidget(search);
    body->addWidget(scroll, 1);
    body->addWidget(m_add);
    column->addLayout(body, 1);

    if (!m_controller->loaded)
        framework::holdFirstFrame(this);
    m_controller->watchShown(this, [this] { rebuild(); });
    rebuild();
}

void MemberPage::rebuild()
{
    const bool manager = m_controller->isManagerView();
    m_titleButton->setText(m_controller->action ? QStringLiteral("✓") : QStringLiteral("ⓘ"));
    m_gear->setVisible(manager);
    // Until the project and its members come, their places say so (no zero drawn as the answer).
    const bool loaded = m_controller->loaded;
    m_progress->setText(QStringLiteral("项目进度(")
        + (loaded ? progressText(m_controller->progress) + QStringLiteral("%)") : QStringLiteral("加载中...)")));
    m_follow->setText(manager ? QStringLiteral("✎") : QStringLiteral("ⓘ"));
    m_bar->setValue(int(qBound(0.0, m_controller->progress, 100.0) * 10));
    m_bar->setVisible(loaded);
    m_count->setText(loaded ? QString::number(m_controller->memberModal.total) + QStringLiteral("成员")
                            : QStringLiteral("加载中..."));
    m_add->setVisible(loaded && m_controller->projectInfo.source == 1 && !m_controller->isReadOnly());

    for (QWidget* row : std::as_const(m_rowWidgets)) {
        m_rows->removeWidget(row);
        row->hide();
        row->deleteLater();
    }
    m_rowWidgets.clear();
    m_rowList.clear();
    m_slides.clear();
    addRow(m_controller->groupItem, true);
    for (const MemberDatum& member : m_controller->memberModal.data)
        addRow(member, false);
    if (loaded)
        framework::releaseFirstFrame(this);
}

void MemberPage::addRow(const MemberDatum& member, bool groupRow)
{
    const MemberController& c = *m_controller;
    MemberRowLook look;
    look.groupRow = groupRow;
    look.selecting = c.action;
    look.checked = c.checkedList.contains(member.id);
    if (!groupRow) {
        look.supervisor = member.userId == c.projectInfo.userId;
        look.alarm = !c.action && member.alarmClock == 1 && !c.isReadOnly();
        look.task = !c.action && member.power == 1;
    }
    auto* row = new MemberRow(member, look);
    MemberController* controller = m_controller;
    connect(
        row, &MemberRow::clicked, controller, [controller, member, groupRow] { controller->tapRow(member, groupRow); });
    const RouteArguments arguments{{QStringLiteral("project_id"), member.projectId},
        {QStringLiteral("user_id"), member.userId}, {QStringLiteral("user_name"), member.name},
        {QStringLiteral("type"), c.type}};
    connect(row, &MemberRow::alarmClicked, this,
        [arguments] { Router::instance().toNamed(QStringLiteral("/ai_notice"), arguments); });
    connect(row, &MemberRow::taskClicked, this,
        [arguments] { Router::instance().toNamed(QStringLiteral("/task_control"), arguments); });

    QWidget* placed = row;
    SlideRow* slide = nullptr;
    if (!groupRow && c.isOwner() && !c.isReadOnly() && member.userId != c.projectInfo.userId) {
        slide = new SlideRow(row,
            {{QStringLiteral("设为主管"), QColor(0x25, 0x7C, 0xFF), [this, member] { confirmTransfer(member); }},
                {QStringLiteral("删除"), QColor(0xF0, 0x41, 0x41), [this, member] { confirmDelete(member); }}},
            kMemberPaneRatio);
        placed = slide;
    }
    m_rows->insertWidget(m_rows->count() - 1 - (groupRow ? 1 : 0), placed);
    m_rowWidgets.append(placed);
    m_rowList.append(row);
    m_slides.append(slide);
}

void MemberPage::mousePressEvent(QMouseEvent* event)
{
    m_search->clearFocus();
    QWidget::mousePressEvent(event);
}

void MemberPage::showDescription()
{
    const QString description = m_controller->projectInfo.description;
    Router::instance().dialog(
        [description] {
            ConfirmOptions options{
                .confirm = QStringLiteral("知道了"), .noCancel = true, .onConfirm = [] { Router::instance().back(); }};
            if (!description.isEmpty()) {
                options.title = QStringLiteral("项目描述");
                options.content = description;
            }
            return showConfirm(std::move(options));
        },
        {.name = QStringLiteral("project_description")});
}

void MemberPage::confirmDelete(const MemberDatum& member)
{
    MemberController* controller = m_controller;
    const QString id = member.id;
    Router::instance().dialog(
        [controller, id] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认删除当前成员吗？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, id] {
                        Router::instance().back();
                        controller->deleteMember(id);
                    }});
        },
        {.name = QStringLiteral("delete_member"), .barrierDismissible = false});
}

void MemberPage::confirmTransfer(const MemberDatum& member)
{
    MemberController* controller = m_controller;
    const QString userId = member.userId;
    Router::instance().dialog(
        [controller, userId] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确认将项目移交给该成员吗？移交后，你将失去该项目的管理权限，请谨慎操作！"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, userId] {
                        Router::instance().back();
                        controller->transferProject(userId);
                    }});
        },
        {.name = QStringLiteral("transfer_project"), .barrierDismissible = false});
}
