#include "pages/project_info/session_list/menu/left_tab_menu.h"

#include "components/common/custom_hover_tooltip.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/app_main/unread_badge.h"
#include "pages/project_info/session_list/menu/left_drawer_content.h"
#include "pages/project_info/session_list/menu/management_password.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_info/session_list/menu/panel_slots.h"
#include "pages/project_info/session_list/menu/report_actions.h"
#include "pages/project_info/session_list/menu/report_list_panel.h"
#include "pages/project_info/session_list/menu/unread_count.h"
#include "pages/project_info/session_list/session_list_controller.h"
#include "utils/event_bus.h"
#include "utils/socket/websocket_client.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

constexpr int kLeftTabHandleWidth = 6;
constexpr int kLeftTabCollapseHeight = 100;
constexpr double kLeftTabFoldedWidth = 500;

// The strip along the panel's right edge: dragging it proposes widths that follow the pointer's
// travel since the press.
class PanelResizeHandle : public QWidget {
public:
    PanelResizeHandle(std::function<double()> width, std::function<void(double)> propose, QWidget* parent)
        : QWidget(parent)
        , m_width(std::move(width))
        , m_propose(std::move(propose))
    {
        setObjectName(QStringLiteral("panelResizeHandle"));
        setCursor(Qt::SizeHorCursor);
        setAttribute(Qt::WA_Hover);
    }

protected:
    void mousePressEvent(QMouseEvent* event) override
    {
        m_startX = event->globalPosition().x();
        m_startWidth = m_width();
        m_panning = true;
        update();
    }
    void mouseMoveEvent(QMouseEvent* event) override
    {
        if (m_panning)
            m_propose(m_startWidth + (event->globalPosition().x() - m_startX));
    }
    void mouseReleaseEvent(QMouseEvent*) override
    {
        m_panning = false;
        update();
    }
    void paintEvent(QPaintEvent*) override
    {
        if (!m_panning && !underMouse())
            return;
        QPainter painter(this);
        painter.fillRect(width() - 3, 0, 3, height(), QColor(MenuPalette::current().divider));
    }

private:
    std::function<double()> m_width;
    std::function<void(double)> m_propose;
    double m_startX = 0;
    double m_startWidth = 0;
    bool m_panning = false;
};

// "请输入管理密码": the field, its eye button, "取消" and "确认". The typed text and the eye's choice
// go with the dialog.
QWidget* managementPasswordDialog(const QString& projectId)
{
    const MenuPalette palette = MenuPalette::current();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("managementPasswordDialog"));
    content->setMinimumWidth(360);
    content->setAttribute(Qt::WA_StyledBackground);
    content->setStyleSheet(QStringLiteral("#managementPasswordDialog { background: %1; border-radius: 8px; }"
                                          "QLabel { color: %2; }")
                               .arg(palette.page, palette.primaryText));
    auto* column = new QVBoxLayout(content);
    auto* heading = new PlainLabel(QStringLiteral("请输入管理密码"), content);
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    column->addWidget(heading);
    auto* fieldRow = new QHBoxLayout;
    auto* field = new QLineEdit(content);
    field->setObjectName(QStringLiteral("managementPasswordField"));
    field->setPlaceholderText(QStringLiteral("请输入密码"));
    field->setEchoMode(QLineEdit::Password);
    auto* eye = new QToolButton(content);
    eye->setObjectName(QStringLiteral("managementPasswordEye"));
    eye->setText(QStringLiteral("👁"));
    QObject::connect(eye, &QToolButton::clicked, field, [field, eye] {
        const bool shown = field->echoMode() == QLineEdit::Normal;
        field->setEchoMode(shown ? QLineEdit::Password : QLineEdit::Normal);
        eye->setText(shown ? QStringLiteral("👁") : QStringLiteral("🙈"));
    });
    fieldRow->addWidget(field, 1);
    fieldRow->addWidget(eye);
    column->addLayout(fieldRow);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = new QPushButton(QStringLiteral("取消"), content);
    auto* confirm = new QPushButton(QStringLiteral("确认"), content);
    confirm->setObjectName(QStringLiteral("managementPasswordConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    column->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, content, [] { Router::instance().back(); });
    QObject::connect(confirm, &QPushButton::clicked, content, [field, projectId] {
        if (!management_password::matchesConfigured(field->text())) {
            Overlay::instance().showToast(QStringLiteral("密码错误"));
            return;
        }
        Router::instance().back();
        Router::instance().toNamed(QStringLiteral("/project_excel"), {{"project_id", projectId}});
    });
    return content;
}

} // namespace

LeftTabCom::LeftTabCom(const QString& projectId, const QString& type, QWidget* parent)
    : QWidget(parent)
    , m_projectId(projectId)
    , m_type(type)
{
    setObjectName(QStringLiteral("leftTabCom"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    m_column = new QWidget(this);
    m_column->setObjectName(QStringLiteral("leftTabColumn"));
    m_column->setFixedWidth(kColumnWidth);
    m_column->setAttribute(Qt::WA_StyledBackground);
    m_entries = new QVBoxLayout(m_column);
    m_entries->setContentsMargins(0, 8, 0, 8);
    m_panelArea = new QWidget(this);
    m_panelArea->setObjectName(QStringLiteral("leftTabPanelArea"));
    m_panelArea->setAttribute(Qt::WA_StyledBackground);
    row->addWidget(m_column);
    row->addWidget(m_panelArea);

    m_socketConnected = WebsocketClient::instance().isConnected();
    buildColumn();
    getUnReadCount();
    getFileWriteList();
    m_bus = eventBus().on(this,
        [this](const BusModel& message) { onBus(message.name.value_or(QString()), message.data.value_or(QString())); });
    refresh();
}

bool LeftTabCom::widthAccepted(double width, int windowWidth)
{
    return width >= 0 && width <= windowWidth - 60;
}

void LeftTabCom::changeLeftTab(const QString& key)
{
    m_leftTabKey = key == m_leftTabKey ? QString() : key;
    refresh();
    if (key == QLatin1String("chat")) {
        if (Router::instance().currentRoute() == QLatin1String("/project_manager"))
            backToSessionList();
    } else if (key == QLatin1String("excel")) {
        openPasswordDialog();
    } else if (key == QLatin1String("file")) {
        getFileWriteList();
    }
}

void LeftTabCom::back()
{
    if (m_leftTabKey != QLatin1String("chat") && !m_leftTabKey.isEmpty()) {
        changeLeftTab(QStringLiteral("chat"));
        return;
    }
    backToSessionList();
}

void LeftTabCom::backToSessionList()
{
    // The sessions the workspace created or deleted show when the list is back.
    if (auto* sessions = Registry::instance().find<SessionListController>())
        sessions->pageInit();
    Router::instance().back();
}

void LeftTabCom::widthChange(double proposed)
{
    if (!widthAccepted(proposed, window()->width()))
        return;
    m_panelWidth = proposed;
    refresh();
}

void LeftTabCom::collapse()
{
    if (m_panelWidth > kLeftTabFoldedWidth)
        widthChange(kLeftTabFoldedWidth);
    else
        changeLeftTab(m_leftTabKey);
}

void LeftTabCom::onBus(const QString& name, const QString& data)
{
    if (name == QLatin1String("getFileWriteList")) {
        getFileWriteList();
    } else if (name == QLatin1String("openAutoFilter")) {
        m_leftTabKey = QStringLiteral("kg");
        refresh();
    } else if (name == QLatin1String("changeLeftTabEmpty")) {
        m_leftTabKey.clear();
        refresh();
    } else if (name == QLatin1String("changeSocketConnectStatus")) {
        m_socketConnected = data == QLatin1String("true");
        refresh();
    }
}

QCoro::Task<void> LeftTabCom::getFileWriteList()
{
    if (m_projectId.isEmpty())
        co_return;
    QPointer<LeftTabCom> self(this);
    const auto rows = co_await report_actions::load(m_projectId);
    if (!self || !rows)
        co_return;
    m_fileWriteList = *rows;
    m_panelKey.clear(); // the report panel shows the new rows
    refresh();
}

QCoro::Task<void> LeftTabCom::getUnReadCount()
{
    QPointer<LeftTabCom> self(this);
    const std::optional<QString> count = co_await unread_count::load();
    if (!self)
        co_return;
    m_unreadCountLoaded = true;
    if (count)
        m_unreadCount = *count;
    refresh();
}

void LeftTabCom::openPasswordDialog()
{
    Router::instance().dialog([projectId = m_projectId] { return managementPasswordDialog(projectId); },
        {.name = QStringLiteral("managementPassword")});
}

QWidget* LeftTabCom::entry(const QString& key, const QString& title, const QString& glyph)
{
    auto* button = new QToolButton;
    button->setObjectName(QStringLiteral("leftTab_") + key);
    button->setText(glyph);
    button->setFixedSize(kColumnWidth, 44);
    button->setCursor(Qt::PointingHandCursor);
    button->setAutoRaise(true);
    m_tabs.insert(key, button);
    if (key == QLatin1String("back"))
        connect(button, &QToolButton::clicked, this, &LeftTabCom::back, Qt::QueuedConnection);
    else
        connect(
            button, &QToolButton::clicked, this, [this, key] { changeLeftTab(key); }, Qt::QueuedConnection);
    if (title.isEmpty())
        return button;
    auto* tip = plainLabel(title);
    tip->setStyleSheet(QStringLiteral("color: white; font-size: 14px; background: #1E1D1C; padding: 4px 8px; "
                                      "border-radius: 4px;"));
    return new CustomHoverTooltip(button, tip, QPoint(70, 10), m_column);
}

QWidget* LeftTabCom::notificationEntry()
{
    auto* holder = new QWidget(m_column);
    holder->setFixedSize(kColumnWidth, 44);
    auto* button = entry(QStringLiteral("lczc"), QString(), QStringLiteral("🔔"));
    button->setParent(holder);
    m_badge = new UnreadBadge(holder);
    m_badge->setObjectName(QStringLiteral("leftTabBadge"));
    auto* tip = new PlainLabel(QStringLiteral("澜川知策"));
    tip->setStyleSheet(QStringLiteral("color: white; background: #1E1D1C; padding: 4px 8px; border-radius: 4px;"));
    auto* hover = new CustomHoverTooltip(holder, tip, QPoint(70, 8), m_column);
    return hover;
}

QWidget* LeftTabCom::reportPanel()
{
    auto* scroll = new QScrollArea;
    scroll->setObjectName(QStringLiteral("leftReportScroll"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    QPointer<LeftTabCom> self(this);
    ReportListActions actions{
        .create = [projectId = m_projectId, type = m_type] { report_actions::create(projectId, type); },
        .open
        = [projectId = m_projectId, type = m_type](const Json& row) { report_actions::open(projectId, row, type); },
        .share =
            [self](const Json& row) {
                [](QPointer<LeftTabCom> self, Json row) -> QCoro::Task<void> {
                    co_await report_actions::share(std::move(row));
                    if (self)
                        co_await self->getFileWriteList();
                }(self, row);
            },
        .remove = [self](Json row) -> QCoro::Task<bool> {
            const QString id = report_actions::field(row, "id");
            if (!co_await report_actions::remove(std::move(row)) || !self)
                co_return false;
            auto& rows = self->m_fileWriteList;
            for (auto it = rows.begin(); it != rows.end(); ++it)
                if (report_actions::field(*it, "id") == id) {
                    rows.erase(it);
                    break;
                }
            self->m_panelKey.clear();
            self->refresh();
            co_return true;
        },
        .rename = [self](Json row, QString title) -> QCoro::Task<bool> {
            const QString id = report_actions::field(row, "id");
            if (!co_await report_actions::rename(id, title) || !self)
                co_return false;
            for (auto& item : self->m_fileWriteList)
                if (report_actions::field(item, "id") == id)
                    item["title"] = title.trimmed().toStdString();
            self->m_panelKey.clear();
            self->refresh();
            co_return true;
        },
    };
    m_reportWidth = shownPanelWidth();
    scroll->setWidget(new ReportListPanel(
        ReportListPanel::Variant::Left, m_fileWriteList, std::move(actions), m_reportWidth, scroll));
    return scroll;
}

void LeftTabCom::rebuildPanel()
{
    const QString key = m_leftTabKey;
    const bool hasPanel = key == QLatin1String("kg") || key == QLatin1String("file") || key == QLatin1String("kgainfo")
        || key == QLatin1String("lczc");
    if (key != m_panelKey || !hasPanel) {
        qDeleteAll(m_panelArea->findChildren<QWidget*>(Qt::FindDirectChildrenOnly));
        m_panel = nullptr;
        m_panelKey = key;
        if (key == QLatin1String("kg"))
            m_panel = panel_slots::make(panel_slots::Panel::KnowledgeBase, m_projectId, {}, m_panelArea);
        else if (key == QLatin1String("file"))
            m_panel = reportPanel();
        else if (key == QLatin1String("kgainfo"))
            m_panel = panel_slots::make(panel_slots::Panel::Materials, m_projectId, {}, m_panelArea);
        else if (key == QLatin1String("lczc"))
            m_panel = new LeftDrawerContent;
        if (m_panel) {
            m_panel->setParent(m_panelArea);
            auto* handle = new PanelResizeHandle(
                [this] { return m_panelWidth; }, [this](double width) { widthChange(width); }, m_panelArea);
            handle->setObjectName(QStringLiteral("panelResizeHandle"));
            auto* tab = new QPushButton(QStringLiteral("«"), m_panelArea);
            tab->setObjectName(QStringLiteral("panelCollapseTab"));
            tab->setCursor(Qt::PointingHandCursor);
            tab->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                              "font-size: 16px; } QPushButton:hover { background: rgba(37, 124, "
                                              "255, 204); }"));
            connect(tab, &QPushButton::clicked, this, &LeftTabCom::collapse, Qt::QueuedConnection);
        }
    }
    fitPanel();
}

int LeftTabCom::shownPanelWidth() const
{
    const QWidget* top = window();
    if (top == this)
        return int(m_panelWidth);
    // Both pages lay the menu along the window's left edge.
    const int room = top->width() - kColumnWidth;
    return std::clamp(room, 0, int(m_panelWidth));
}

void LeftTabCom::fitPanel()
{
    const int width = m_panel ? shownPanelWidth() : 0;
    // The report cards are laid out in columns for the width they were built at.
    if (m_panel && width != m_reportWidth && m_panelKey == QLatin1String("file")) {
        m_panelKey.clear();
        rebuildPanel();
    }
    m_panelArea->setFixedWidth(width);
    setFixedWidth(kColumnWidth + width);
    placePanel();
}

void LeftTabCom::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placePanel();
}

void LeftTabCom::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    if (m_watchedWindow != window()) {
        if (m_watchedWindow)
            m_watchedWindow->removeEventFilter(this);
        m_watchedWindow = window();
        m_watchedWindow->installEventFilter(this);
    }
    fitPanel();
}

bool LeftTabCom::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_watchedWindow && event->type() == QEvent::Resize && m_panel
        && shownPanelWidth() != m_panelArea->maximumWidth())
        fitPanel();
    return QWidget::eventFilter(watched, event);
}

void LeftTabCom::placePanel()
{
    if (!m_panel)
        return;
    const int width = m_panelArea->maximumWidth();
    const int height = this->height();
    m_panel->setGeometry(0, 0, width, height);
    m_panel->show();
    if (auto* handle = m_panelArea->findChild<QWidget*>(QStringLiteral("panelResizeHandle"))) {
        handle->setGeometry(width - kLeftTabHandleWidth, 0, kLeftTabHandleWidth, height);
        handle->show();
        handle->raise();
    }
    if (auto* tab = m_panelArea->findChild<QWidget*>(QStringLiteral("panelCollapseTab"))) {
        tab->setGeometry(width - 24, (height - kLeftTabCollapseHeight) / 2, 24, kLeftTabCollapseHeight);
        tab->show();
        tab->raise();
    }
}

// The column's entries are made once, with the menu: a change (the chosen entry, the unread
// count, the socket) restyles them in place, so no frame shows the column without them.
void LeftTabCom::buildColumn()
{
    const std::pair<const char*, std::pair<const char*, const char*>> entries[] = {
        {"back", {"返回上一页", "←"}},
        {"file", {"项目文件撰写", "📝"}},
        {"chat", {"AI对话", "💬"}},
        {"kg", {"AI知识库", "📚"}},
        {"kgainfo", {"项目资料与信息", "🗂"}},
        {"excel", {"EXCEL生成", "📊"}},
    };
    for (const auto& [key, text] : entries)
        m_entries->addWidget(
            entry(QString::fromLatin1(key), QString::fromUtf8(text.first), QString::fromUtf8(text.second)));
    m_entries->addStretch();
    m_light = new PlainLabel(m_column);
    m_light->setObjectName(QStringLiteral("socketLight"));
    m_light->setFixedSize(14, 14);
    m_lightTip = plainLabel();
    m_lightTip->setStyleSheet(
        QStringLiteral("color: white; background: #1E1D1C; padding: 4px 8px; border-radius: 4px;"));
    auto* lightRow = new QWidget(m_column);
    lightRow->setFixedSize(kColumnWidth, 40);
    auto* lightLayout = new QHBoxLayout(lightRow);
    lightLayout->addWidget(m_light, 0, Qt::AlignCenter);
    m_entries->addWidget(new CustomHoverTooltip(lightRow, m_lightTip, QPoint(50, 4), m_column));
    m_entries->addSpacing(10);
    m_entries->addWidget(notificationEntry());
}

void LeftTabCom::refresh()
{
    const MenuPalette palette = MenuPalette::current();
    m_column->setStyleSheet(
        QStringLiteral("#leftTabColumn { background: #1E1D1C; border-right: 1px solid %1; }").arg(palette.divider));
    m_panelArea->setStyleSheet(QStringLiteral("#leftTabPanelArea { background: %1; border-right: 1px solid %2; }")
                                   .arg(palette.panel, palette.divider));
    for (auto it = m_tabs.cbegin(); it != m_tabs.cend(); ++it) {
        const bool chosen = it.key() == m_leftTabKey;
        it.value()->setStyleSheet(QStringLiteral("QToolButton { color: %1; font-size: 20px; border: none; "
                                                 "border-left: 2px solid %2; } QToolButton:hover { color: white; }")
                                      .arg(chosen ? QStringLiteral("white") : QStringLiteral("#8A8F99"),
                                          chosen ? QStringLiteral("#257CFF") : QStringLiteral("transparent")));
    }
    m_light->setStyleSheet(QStringLiteral("background: %1; border-radius: 7px;")
                               .arg(m_socketConnected ? QStringLiteral("#10B981") : QStringLiteral("#F04141")));
    if (m_lightTip)
        m_lightTip->setText(QStringLiteral("socket")
            + (m_socketConnected ? QStringLiteral("已连接") : QStringLiteral("未连接,请检查网络")));
    // No count is drawn before it came.
    m_badge->setVisible(m_unreadCountLoaded);
    m_badge->setText(menuBadgeText(m_unreadCount));
    m_badge->adjustSize();
    m_badge->move(kColumnWidth - m_badge->width() - 4, 2);
    rebuildPanel();
    emit stateChanged();
}
