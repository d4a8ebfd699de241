// The project detail page's state: the project, its progress, its members with the unread counts
// of their project conversations and the group-chat row, and the members picked to be added.
// Lives while the route "/project_info" is on the stack.
#pragma once

#include "framework/controller.h"
#include "framework/subject.h"
#include "model/project/project_info_modal.h"
#include "model/task_models.h"
#include "model/user_token_model.h"
#include "models/conversation_info.h"

#include <QCoroTask>
#include <QList>
#include <QVariantList>

class MemberController : public Controller {
    Q_OBJECT
public:
    // The update id of the add-members popup.
    static inline const QString kPopupId = QStringLiteral("popup");

    explicit MemberController(QObject* parent = nullptr);

    QList<ConversationInfo> conversations;
    QString projectId;
    ProjectInfoModal projectInfo;
    UserTokenModel token;
    MemberModal memberModal;
    MemberDatum groupItem; // the group-chat row above the members
    QString name; // the member search text
    QString title;
    bool action = false; // selection mode
    QString type; // "look": view only
    QVariantList memberList; // picked organisation members, {"u_id", "u_name"} maps
    QVariantList friendList; // picked friends, same form
    nlohmann::ordered_json formData = nlohmann::ordered_json::object();
    QList<ConversationInfo> selectedList; // selection mode
    QStringList checkedList; // selection mode
    double progress = 0;

    QCoro::Task<void> init();
    QCoro::Task<void> getData();
    QCoro::Task<void> updateUnreadCount();
    void refreshData(const QList<ConversationInfo>& list);

    // Opens the member picker with the current picks; a returned list replaces them.
    QCoro::Task<void> pickMembers();
    // Sends the picks; true when they were added.
    QCoro::Task<bool> submitForm();

protected:
    void onInit() override;
    void onClose() override;

private:
    void subscribeOnce();

    // The server's unread_count of each row of memberModal, kept apart from the IM counts added.
    QList<qint64> m_serverUnread;
    // Only the newest member load and count are applied; an older answer arriving late is dropped.
    quint64 m_dataGeneration = 0;
    quint64 m_countGeneration = 0;
    Subscription m_newConversations;
    Subscription m_changedConversations;
};
