/*
 * Holds the chosen expert and the association switch, and keeps the open conversation in step with
 * them. The expert comes from the project record or from a pick in the list, and both ways fill
 * the same id, description, questions and name. Before a send the engine's settings call
 * openAutoFilter, which may end in a question to the user. The controller can go while a coroutine
 * waits, so the coroutines here keep a QPointer to it and test it before using members again.
 */
#include "components/expert/chat/expert_chat_view_controller.h"

#include "components/expert/chat/association_overlay.h"
#include "components/expert/chat/expert_chat_config.h"
#include "framework/overlay.h"
#include "services/file_write_api.h"
#include "services/project_api.h"

#include <chrono>
#include <qcorotimer.h>

namespace {

constexpr std::chrono::milliseconds kExpertCountDelay{200};

QString expertText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return {};
    // A value that is not a string is written out as JSON, so an id sent as the number 7 becomes
    // "7" and compares equal to a string id.
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

QStringList expertQuestions(const Json& map)
{
    QStringList questions;
    const auto it = map.is_object() ? map.find("recommend") : map.end();
    if (it != map.end() && it->is_array())
        for (const Json& question : *it)
            if (question.is_string())
                questions << QString::fromStdString(question.get<std::string>());
    return questions;
}

} // namespace

ExpertChatViewController::ExpertChatViewController(QObject* parent)
    : PanelChatController(parent)
{
    createEngine(expert_chat::config(this), {.loadsExperts = true});
}

void ExpertChatViewController::initState(const QString& project)
{
    openConversation(project);
}

QString ExpertChatViewController::expertLabel() const
{
    if (expertId.isEmpty())
        return QStringLiteral("未选择专家");
    for (const Json& entry : expertList)
        if (expertText(entry, "value") == expertId)
            return expertText(entry, "label");
    // Reached when the id has no entry in the list, for example before the list has arrived.
    return QStringLiteral("未选择专家");
}

void ExpertChatViewController::takeProjectInfo(const ProjectInfoModal& record)
{
    isConnectPKG = record.association_knowledge == 1;
    expertId = record.expert_id;
    expertDesc = expertText(record.expert, "desc");
    recommendList = expertQuestions(record.expert);
    expertName = expertText(record.expert, "name");
}

void ExpertChatViewController::takeExperts(const Json& list)
{
    Json experts = Json::array();
    for (Json entry : list.is_array() ? list : Json::array()) {
        if (!entry.is_object())
            continue;
        // Both fields become strings whatever type was sent: the view's menu reads them with a
        // string default, and that call throws when the stored value has another type.
        entry["value"] = expertText(entry, "id").toStdString();
        entry["label"] = expertText(entry, "name").toStdString();
        experts.push_back(std::move(entry));
    }
    expertList = std::move(experts);
}

Json ExpertChatViewController::greetingFrom(const Json& first) const
{
    return expert_chat::greeting(first, expertDesc);
}

void ExpertChatViewController::expertChange(const QString& id)
{
    expertId = id;
    // An id that is not in the list leaves this object empty, which clears the description, the
    // questions and the name.
    Json chosen = Json::object();
    for (const Json& entry : expertList)
        if (expertText(entry, "value") == id) {
            chosen = entry;
            break;
        }
    expertDesc = expertText(chosen, "desc");
    recommendList = expertQuestions(chosen);
    expertName = expertText(chosen, "name");
    const MessageStore& messages = engine().messages();
    for (int i = 0; i < messages.size(); ++i) {
        const Json& message = messages.at(i);
        // The noRemake mark is what expert_chat::greeting sets, so it finds the greeting wherever
        // it stands. Its text is replaced in place, and the real messages stay untouched.
        const auto flag = message.find("noRemake");
        if (flag != message.end() && flag->is_boolean() && flag->get<bool>()) {
            engine().setContentText(i, expertDesc);
            break;
        }
    }
    // A log of one message has no greeting yet, so one is added as the second. The next change of
    // expert then finds two messages and rewrites that greeting above, without adding another.
    if (messages.size() == 1 && !expertDesc.isEmpty())
        engine().appendMessage(greetingFrom(messages.at(0)));
    update({QStringLiteral("chatView")});
}

void ExpertChatViewController::expertMsg(const QString& question)
{
    engine().input = question;
    engine().sendMsg(SendMode::Normal);
}

void ExpertChatViewController::isConnectPKGChange(bool on)
{
    isConnectPKG = on;
    updateProjectAssociationKnowledge(on ? 1 : 0);
    update({QStringLiteral("expertView")});
}

QCoro::Task<bool> ExpertChatViewController::updateProjectAssociationKnowledge(int flag)
{
    QPointer<ExpertChatViewController> self(this);
    Overlay::instance().showLoading(QStringLiteral("修改中..."), Overlay::Mask::Dark);
    bool saved = false;
    Json query{{"project_id", projectId}, {"association_knowledge", flag}};
    try {
        saved = co_await ProjectAPI::updatePrompt(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    // A failed call may have put its own message in place of the loading mask, and that message
    // must stay on show.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (saved) {
        Overlay::instance().showToast(QStringLiteral("修改成功"));
        if (self)
            getProjectInfo();
    }
    co_return saved;
}

QCoro::Task<bool> ExpertChatViewController::openAutoFilter()
{
    if (!isConnectPKG)
        co_return true;
    QPointer<ExpertChatViewController> self(this);
    engine().setAutoFiltering(true);
    Overlay::instance().showLoading(QStringLiteral("检测中..."));
    co_await QCoro::sleepFor(kExpertCountDelay);
    Json answer = Json::object();
    // The controller can go during the delay, and projectId is its member, so the request is built
    // only after this test.
    if (self) {
        Json query{{"project_id", projectId}};
        try {
            answer = co_await ProjectAPI::getPkgSCount(std::move(query));
        } catch (const std::exception&) { // shown by the client
        }
    }
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    if (!self)
        co_return false;
    engine().setAutoFiltering(false);
    // After a failed call answer is still {}, so "code" reads as null, which differs from 0, and
    // the send is refused.
    if (answer.value("code", Json()) != 0)
        co_return false;
    const Json count = answer.value("data", Json());
    // A count of 3 lets the send go on; 0, a missing count or one that is not a number leads to
    // the question below.
    if (count.is_number() && count.get<double>() > 0)
        co_return true;
    // Set again while the question is open, since the wait for the user is still part of the
    // check.
    engine().setAutoFiltering(true);
    const bool go = co_await association_overlay::showOverlayDialog();
    if (self)
        engine().setAutoFiltering(false);
    co_return go&& self;
}

QCoro::Task<bool> ExpertChatViewController::resetChat()
{
    if (expertId.isEmpty()) {
        Overlay::instance().showError(QStringLiteral("请选择专家"));
        return []() -> QCoro::Task<bool> { co_return false; }();
    }
    return deleteConversation(&FileWriteAPI::resetExpertChat, Json{{"expert_id", expertId}, {"project_id", projectId}});
}
