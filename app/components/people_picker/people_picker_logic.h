// The people picker's state, shared by the member picker (the organisation's people) and the
// friend list (the IM friends): the people in pinyin sections, the search, the project's members
// (marked, not pickable) and the picks, a copy of the caller's list that "确认" hands back. A
// subclass loads the people; it lives while its page is open.
#pragma once

#include "framework/controller.h"
#include "model/task_models.h"
#include "pages/member_list/pinyin_sections.h"

#include <QCoroTask>
#include <QVariantList>

class PeoplePickerLogic : public Controller {
    Q_OBJECT
public:
    // States of a person in the picker.
    enum State { NotPicked = 0, Picked = 1, Admin = 2, Member = 3, UnderReview = 4 };

    using Controller::Controller;

    QMap<QString, QList<FriendInfo>> sectionMap;
    QStringList sectionTitles;
    QVariantList pickedList; // {"u_id", "u_name"} maps
    MemberModal memberModal;
    QList<FriendInfo> candidateList; // everyone, unfiltered
    QString type; // "add": picking
    QString typeName;
    QString projectId;
    QString keyword;
    // The people have come (or failed to): until then the list's place says it is loading.
    bool loaded = false;

    bool picking() const { return type == QLatin1String("add"); }
    virtual QCoro::Task<void> getFriendList() = 0;
    int isSelected(const QString& userId) const;
    void onTapItem(const FriendInfo& person);
    // Exact and case-sensitive on nicknames; an empty keyword shows everyone, no match nobody.
    void onSearch();
    void _processFriendList(const QList<FriendInfo>& people);

protected:
    void onInit() override;
    // The project's members for the marks; logs and shows "获取好友列表失败" on failure.
    static Json membersQuery(const QString& projectId);
    static void showLoadFailure(const std::exception& error);
    // The load failed: the list shows what it has.
    void loadFailed();
};
