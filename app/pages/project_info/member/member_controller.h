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
    // The update ids of the add-members popup and of the settings drawer.
    static inline const QString kPopupId = QStringLiteral("popup");
    static inline const QString kDrawerId = QStringLiteral("drawer");

    explicit MemberController(QObject* parent = nullptr);

    QList<ConversationInfo> conversations;
    QString projectId;
    ProjectInfoModal projectInfo;
    UserTokenModel token;
    MemberModal memberModal;
    MemberDatum groupItem; // the group-chat row above the members
    QString searchName; // the member search text
    QString title;
    bool action = false; // selection mode
    QString type; // "look": view only
    QVariantList memberList; // picked organisation members, {"u_id", "u_name"} maps
    QVariantList friendList; // picked friends, same form
    Json formData = Json::object();
    QList<ConversationInfo> selectedList; // selection mode
    QStringList checkedList; // selection mode
    double progress = 0;
    // The project, its progress and the members with their unread counts have come (or failed
    // to): until then the page shows its loading places.
    bool loaded = false;

    QCoro::Task<void> init();
    QCoro::Task<void> getData();
    QCoro::Task<void> updateUnreadCount();
    void refreshData(const QList<ConversationInfo>& list);

    // The signed-in user owns the project (text equality of the user ids; no login: no owner).
    bool isOwner() const;
    // "look": the page only shows.
    bool isReadOnly() const { return type == QLatin1String("look"); }
    // The owner's view of a page that is not read-only: gear, swipes, reminders, editing follow-ups.
    bool isManagerView() const { return isOwner() && !isReadOnly(); }

    // A row was tapped: the group-chat row (made first when the project has none) or a member's
    // row finds its conversation; selection mode toggles it, the user's own row opens the tasks,
    // any other row the chat.
    QCoro::Task<void> tapRow(MemberDatum row, bool groupRow);
    // Selection mode: leaves the page handing back {"checkedList": the picked conversations' JSON}.
    void confirmSelection();

    // The owner's actions; each shows its notice and reloads on success.
    QCoro::Task<bool> createGroup();
    QCoro::Task<void> deleteMember(QString id);
    QCoro::Task<void> transferProject(QString userId);
    // Sends the record's delay_end_time (also when empty); true when saved.
    QCoro::Task<bool> updateProjectInfo();

    // Opens the member picker (organisation users) or the friend picker ("/friend_list") with the
    // current picks; a list handed back on "确认" replaces them, leaving the picker keeps them.
    QCoro::Task<void> pickMembers();
    QCoro::Task<void> pickFriends();
    // Sends the picks; true when they were added.
    QCoro::Task<bool> submitForm();
    // Each pick's "u_name" followed by a comma.
    static QString getCheckedList(const QVariantList& list);

protected:
    void onInit() override;
    void onClose() override;

private:
    void subscribeOnce();
    void finishLoad();
    QCoro::Task<QVariantList> pick(QString route, QVariantList picks);

    // The server's unread_count of each row of memberModal, kept apart from the IM counts added.
    QList<qint64> m_serverUnread;
    // Only the newest member load and count are applied; an older answer arriving late is dropped.
    quint64 m_dataGeneration = 0;
    quint64 m_countGeneration = 0;
    Subscription m_newConversations;
    Subscription m_changedConversations;
};
