#include "pages/create_task/create_task_logic.h"

#include "framework/router.h"
#include "pages/home_project/board_reload.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/event_bus.h"
#include "utils/http/error_entity.h"
#include "utils/log/logger.h"

#include <QPointer>
#include <algorithm>

namespace {

QCoro::Task<QVariant> showCreatedDialog()
{
    auto build = [] {
        return showConfirm({.title = QStringLiteral("提示"),
            .content = QStringLiteral("创建项目成功！"),
            .noCancel = true,
            .onConfirm = [] { Router::instance().back(true); }});
    };
    return Router::instance().dialog(build, {.name = QStringLiteral("confirm"), .barrierDismissible = false});
}

} // namespace

Create_taskLogic::Create_taskLogic()
{
    WorkflowChatSettings settings;
    settings.inputs = [] { return Json{{"man_list", ""}}; };
    settings.wholePageRefresh = true;
    settings.pieceMark = QString::fromLatin1(kCreatedMark);
    m_chat = new WorkflowChat(this, std::move(settings));
    connect(m_chat, &WorkflowChat::markedPiece, this, [this] { confirmCreated(); });
}

void Create_taskLogic::onInit()
{
    logger::debug(QStringLiteral("页面初始化"));
    const RouteArguments arguments = Router::instance().arguments();
    previous = arguments.value(QStringLiteral("previous")).toString();
    m_chat->input.set(arguments.value(QStringLiteral("content")).toString());
    start();
}

QCoro::Task<void> Create_taskLogic::start()
{
    QPointer<Create_taskLogic> self(this);
    co_await m_chat->useKeyByCode(QString::fromLatin1(kWorkflowCode));
    if (!self)
        co_return;
    m_handOver = eventBus().onHandOver(this, [this](const BusModel2& message) {
        if (message.pageName == QLatin1String("create_task"))
            m_chat->input.set(QString(message.text).remove(QChar(u'\n')));
    });
    init();
}

QCoro::Task<void> Create_taskLogic::init()
{
    QPointer<Create_taskLogic> self(this);
    QString opening;
    try {
        opening = co_await m_chat->loadSuggestedQuestions();
    } catch (const ErrorEntity&) { // logged by the chat; the page goes on without a greeting
        co_return;
    }
    if (!self)
        co_return;
    m_chat->showRecord({QStringLiteral("system"), QStringLiteral("1"), opening});
    m_chat->scrollToBottom();
    if (previous == QLatin1String("ai_chat"))
        m_chat->sendMsg();
}

void Create_taskLogic::onEmojiSelected(const QString& category, const QString& emoji)
{
    Q_UNUSED(category)
    QString text = m_chat->input();
    const int size = int(text.size());
    const bool hasSelection = selectionStart >= 0 && selectionEnd >= 0;
    const int from = hasSelection ? std::clamp(std::min(selectionStart, selectionEnd), 0, size) : size;
    const int to = hasSelection ? std::clamp(std::max(selectionStart, selectionEnd), 0, size) : size;
    text.replace(from, to - from, emoji);
    selectionStart = selectionEnd = from + int(emoji.size());
    m_chat->input.set(text);
    update();
}

QCoro::Task<void> Create_taskLogic::confirmCreated()
{
    if (m_confirming)
        co_return;
    m_confirming = true;
    QPointer<Create_taskLogic> self(this);
    co_await showCreatedDialog();
    if (!self)
        co_return;
    m_confirming = false;
    if (Router::instance().currentRoute() == QLatin1String("/create_task"))
        Router::instance().back(); // closes this controller
    co_await board_reload::reloadBoardAndSignInAgain();
}

void Create_taskLogic::onClose()
{
    logger::debug(QStringLiteral("页面销毁"));
    m_handOver.cancel();
    m_chat->abortReply();
    board_reload::reloadBoard();
}
