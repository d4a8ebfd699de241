// The member picker's state: the organisation's people as candidates in pinyin sections, the
// project's members (marked, not pickable) and the people picked so far, which go back to the
// caller. Lives while the route "/member_list" is open.
#pragma once

#include "framework/controller.h"
#include "model/task_models.h"
#include "pages/member_list/pinyin_sections.h"

#include <QCoroTask>
#include <QVariantList>

class MemberListLogic : public Controller {
    Q_OBJECT
public:
    // States of a person in the picker.
    enum State { NotPicked = 0, Picked = 1, Admin = 2, Member = 3, UnderReview = 4 };

    using Controller::Controller;

    QMap<QString, QList<FriendInfo>> sectionMap;
    QStringList sectionTitles;
    QVariantList pickedList; // {"u_id", "u_name"} maps
    MemberModal memberModal;
    QList<FriendInfo> candidateList;
    QString type;
    QString typeName;
    QString projectId;
    QString keyword;

    QCoro::Task<void> getFriendList();
    int isSelected(const QString& userId) const;
    void onTapItem(const FriendInfo& person);
    // A search that matches nobody shows no section.
    void onSearch();
    void _processFriendList(const QList<FriendInfo>& people);

protected:
    void onInit() override;
};
