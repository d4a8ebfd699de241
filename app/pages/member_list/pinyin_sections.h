// Sections of a people list by the pinyin initial of each name (ICU's "Han-Latin"): letters "A" to
// "Z", and "#" last for names that start with anything else. Plain functions, UI thread.
#pragma once

#include "models/user_info.h"

#include <QList>
#include <QMap>
#include <QStringList>

// "Z" for "张三", "A" for "alice", "#" for "3号" or "".
QString sectionLetter(const QString& name);

struct FriendSections {
    QMap<QString, QList<FriendInfo>> sectionMap; // each section sorted by nickname
    QStringList sectionTitles; // sorted, "#" last
};

FriendSections sectionFriends(const QList<FriendInfo>& people);
