// Message actions of the conversation page: menu entries, multi-select, selected text, call.
#include "core/controller/im_controller.h"
#include "framework/overlay.h"
#include "framework/router.h"
#include "manager/im_manager.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "res/str_res.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "widgets/bottom_sheet_view.h"
#include "widgets/im_views.h"

#include <algorithm>
#include <utility>

namespace {

// Gives an empty string when the message has no text element or the element has no content.
QString actionText(const Message& message)
{
    return message.textElem && message.textElem->content ? *message.textElem->content : QString();
}

bool isTextMessage(const Message& message)
{
    return message.contentType.value_or(0) == MessageType::text;
}

void showUnsupported()
{
    Overlay::instance().showToast(QStringLiteral("暂不支持该类型消息"));
}

} // namespace

// Names a material after its first 8 UTF-16 units: a text of 12 units gives those 8 plus ".txt",
// one of 5 is used whole. When the eighth unit is the first half of a surrogate pair, 7 are kept.
QString AiChatController::materialName(const QString& text)
{
    qsizetype units = std::min<qsizetype>(8, text.size());
    // Never end inside a surrogate pair.
    if (units > 0 && units < text.size() && text.at(units - 1).isHighSurrogate())
        --units;
    return text.left(units) + QStringLiteral(".txt");
}

// Other message types are ignored without a toast.
void AiChatController::copy(const Message& message)
{
    if (isTextMessage(message))
        velmora_common::IMUtils::copy(actionText(message));
}

// The message is taken by value because it has to outlive the suspension. The row leaves the list
// after the local store has deleted the message, so a failure leaves it shown.
QCoro::Task<void> AiChatController::deleteMsg(Message message)
{
    QPointer self(this);
    try {
        co_await Velmora::iMManager().messageManager.deleteMessageFromLocalStorage(
            conversationInfo.conversationID, itemKey(message));
        if (self)
            messageList.remove(itemKey(message));
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("删除消息失败: ") + log_mask::text(error.what()));
    }
}

// Works like deleteMsg, but a failure is also shown to the user, and the row stays.
QCoro::Task<void> AiChatController::revokeMsg(Message message)
{
    // Only the user's own messages can be revoked.
    if (message.sendID != selfUserID())
        co_return;
    QPointer self(this);
    try {
        co_await Velmora::iMManager().messageManager.revokeMessage(conversationInfo.conversationID, itemKey(message));
        if (self)
            messageList.remove(itemKey(message));
    } catch (const std::exception& error) {
        logger::warning(QStringLiteral("撤回消息失败: ") + log_mask::text(error.what()));
        velmora_common::IMViews::showToast(velmora_common::StrRes::sendFailed());
    }
}

// Without a message the quote is cleared and the focus left alone. Otherwise the quote reads as
// the sender's nickname, a full-width colon and the parsed message, and the input takes the focus
// for the reply.
void AiChatController::setQuoteMsg(const std::optional<Message>& message)
{
    quotedMessage = message;
    if (!message) {
        quoteText = QString();
        return;
    }
    quoteText = message->senderNickname.value_or(QString()) + QStringLiteral("：")
        + velmora_common::IMUtils::parseMsg(*message, selfUserID());
    inputCtrl.requestFocus();
}

// The message the mode was opened from starts out selected.
void AiChatController::openMultiSelMode(const Message& message)
{
    multiSelMode = true;
    multiSelMsg(message, true);
}

void AiChatController::multiSelMsg(const Message& message, bool checked)
{
    // Removing first serves both cases: checking a message twice does not list it twice, and
    // unchecking needs nothing more. Sorting after each change makes the order independent of the
    // order of taps: with equal createTime, seq 5 comes before seq 7.
    selectedMessages.mutate([&](QList<Message>& list) {
        list.removeAll(message);
        if (checked)
            list.append(message);
        // Oldest first; messages of one millisecond in the order the server numbered them.
        std::stable_sort(list.begin(), list.end(), [](const Message& a, const Message& b) {
            return std::pair(a.createTime.value_or(0), a.seq.value_or(0))
                < std::pair(b.createTime.value_or(0), b.seq.value_or(0));
        });
    });
}

void AiChatController::closeMultiSelMode()
{
    multiSelMode = false;
    selectedMessages = QList<Message>();
}

// Opens a sheet whose single item deletes the selection. Nothing is deleted until that item is
// tapped, and the controller may have gone by then, hence the QPointer.
QCoro::Task<void> AiChatController::mergeDelete()
{
    QPointer self(this);
    const auto deleteSelected = [self] {
        if (!self)
            return;
        // A copy, so the loop does not depend on the selection staying unchanged. Each deleteMsg
        // runs on its own and holds its own message, so the mode can close without waiting for
        // them.
        const QList<Message> selected = self->selectedMessages();
        for (const Message& message : selected)
            self->deleteMsg(message);
        self->closeMultiSelMode();
    };
    DialogOptions options;
    options.name = QStringLiteral("ai_chat_delete_sheet");
    options.barrierColor = Qt::transparent;
    // Named before the co_await: g++ 12 destroys the captures of a lambda that is a temporary of
    // the awaited expression twice.
    const auto sheet = [deleteSelected] {
        velmora_common::SheetItem item{velmora_common::StrRes::delete_(), std::nullopt, deleteSelected,
            velmora_common::CornerRadii{30, 30, 0, 0}, std::nullopt};
        return new velmora_common::BottomSheetView({item});
    };
    co_await Router::instance().bottomSheet(sheet, options);
}

// Adds the text of a message to the project's materials with an empty name, unlike
// createProjectMaterialByContent, which derives one from the text.
QCoro::Task<void> AiChatController::onTapKbMenu(Message message)
{
    if (!isTextMessage(message)) {
        showUnsupported();
        co_return;
    }
    const Json body{{"project_id", projectId.value_or(QString()).toStdString()}, {"name", ""}, {"type", 3},
        {"content", actionText(message).toStdString()}, {"level", 0}, {"active", 0}};
    const Json answer = co_await ProjectMaterialAPI::createProjectMaterial(body);
    // value() throws on JSON that is not an object, so the type is checked first; a missing code
    // reads as -1 and counts as no success.
    if (answer.is_object() && answer.value("code", -1) == 0)
        Overlay::instance().showToast(QStringLiteral("添加成功"));
}

// Text and file messages are accepted. The whole message goes along as a JSON string, and its type
// is sent as a string too.
QCoro::Task<void> AiChatController::onTapKgMenu(Message message)
{
    const qint64 type = message.contentType.value_or(0);
    if (type != MessageType::text && type != MessageType::file) {
        showUnsupported();
        co_return;
    }
    logger::debug(QStringLiteral("知识图谱消息: ") + QString::fromStdString(message.toJson().dump()));
    const Json body{{"project_id", projectId.value_or(QString()).toStdString()}, {"type", std::to_string(type)},
        {"content", message.toJson().dump()}};
    if (co_await ProjectAPI::createKg(body))
        Overlay::instance().showToast(QStringLiteral("添加成功"));
}

// Wraps plain text in a message that has just a type and a text element, so the content has the
// same JSON form as in onTapKgMenu.
QCoro::Task<void> AiChatController::onTapKgMenuByContent(QString text)
{
    Message message;
    message.contentType = MessageType::text;
    message.textElem = TextElem{text};
    const Json body{{"project_id", projectId.value_or(QString()).toStdString()}, {"type", "101"},
        {"content", message.toJson().dump()}};
    if (co_await ProjectAPI::createKg(body))
        Overlay::instance().showToast(QStringLiteral("添加成功"));
}

// Stores a text as a material under a loading overlay. Empty text is refused before any request.
QCoro::Task<void> AiChatController::createProjectMaterialByContent(QString text)
{
    if (text.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("当前无内容"));
        co_return;
    }
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    const Json body{{"project_id", projectId.value_or(QString()).toStdString()},
        {"name", materialName(text).toStdString()}, {"content", text.toStdString()}, {"type", 3}, {"level", 0},
        {"active", 0}};
    // Stays JSON null when the request throws, so the success check below fails without a case of
    // its own.
    Json answer;
    try {
        answer = co_await ProjectMaterialAPI::createProjectMaterial(body);
    } catch (const std::exception& error) {
        // The request has shown its failure.
        logger::warning(QStringLiteral("添加资料失败: ") + log_mask::text(error.what()));
    }
    // A failed request may have replaced the loading overlay with its own message; checking the
    // kind keeps that message on screen.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    logger::debug(QStringLiteral("添加资料: ") + QString::fromStdString(answer.dump()));
    if (answer.is_object() && answer.value("code", -1) == 0)
        Overlay::instance().showToast(QStringLiteral("添加成功"));
    // Emitted after success and failure alike. The steps above use no member after the wait, so
    // this is the first place that needs the controller alive.
    if (self)
        emit pageRebuildRequested();
}

// Passes the text on to the task form, together with the name of the page it came from.
void AiChatController::onTapCpMenu(const Message& message)
{
    if (!isTextMessage(message)) {
        showUnsupported();
        return;
    }
    Router::instance().toNamed(QStringLiteral("/create_task"),
        {{QStringLiteral("previous"), QStringLiteral("ai_chat")}, {QStringLiteral("content"), actionText(message)}});
}

// Custom and voice messages are left out here; other types go to the shared handler along with the
// list, oldest first.
QCoro::Task<void> AiChatController::parseClickEvent(Message message)
{
    logger::debug(QStringLiteral("点击消息: ") + QString::fromStdString(message.toJson().dump()));
    const qint64 type = message.contentType.value_or(0);
    if (type == MessageType::custom || type == MessageType::voice)
        co_return;
    co_await velmora_common::IMUtils::parseClickEvent(message, messageList.oldestFirst(), selfUserID());
}

bool AiChatController::rtcIsBusy() const
{
    return imLogic && imLogic->isBusy();
}

// A running call is refused before the sheet opens. The choice arrives later through the callback,
// which therefore checks the controller and its call logic again.
QCoro::Task<void> AiChatController::call()
{
    if (rtcIsBusy()) {
        velmora_common::IMViews::showToast(velmora_common::StrRes::callingBusy());
        co_return;
    }
    QPointer self(this);
    // Named before the co_await (see mergeDelete).
    const auto place = [self](int type) {
        if (!self || !self->imLogic)
            return;
        // In a single chat the peer is invited; elsewhere the list of invitees is empty.
        const QStringList invitees = self->isSingleChat() ? QStringList{self->userID()} : QStringList{};
        self->imLogic->call(CallObj::single, type == 0 ? CallType::audio : CallType::video, invitees);
    };
    co_await velmora_common::IMViews::velmoraCallSheet(place);
}
