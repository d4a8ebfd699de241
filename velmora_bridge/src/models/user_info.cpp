/*
 * Converts user, friend, blacklist and friend-request records to and from JSON, and picks the name
 * to show for a person. Most records are copied key by key; UserInfo does more, as it decodes its
 * nested entries first and then fills its own missing fields from one of them. After decoding,
 * callers can read the top-level fields without looking into the entries. A user without any
 * usable userID is rejected with a JsonReadError.
 */
#include "models/user_info.h"

namespace {

// The text itself when it is present and not blank after trimming, else nothing.
std::optional<QString> _isNull(const std::optional<QString>& text)
{
    // Trimming serves only the test; the text is returned with its spaces, so " Ann " stays " Ann
    // ".
    if (text && !text->trimmed().isEmpty())
        return text;
    return std::nullopt;
}

// Takes the first text that is not blank, in the order remark, nickname, userID. With remark "  "
// and nickname "Ann" the result is "Ann". The userID is not tested for blanks, and the result is
// an empty string when it is absent too.
QString showName(
    const std::optional<QString>& remark, const std::optional<QString>& nickname, const std::optional<QString>& userID)
{
    if (auto chosen = _isNull(remark))
        return *chosen;
    if (auto chosen = _isNull(nickname))
        return *chosen;
    return userID.value_or(QString());
}

// Looks only at presence, not at content: an empty string in `first` still beats a filled
// `second`. This differs from showName, which skips blank texts.
template <class T> std::optional<T> either(std::optional<T> first, const std::optional<T>& second)
{
    return first ? std::move(first) : second;
}

// The fields a UserInfo takes from its friend, blacklist or public entry when it lacks them.
struct Fallback {
    std::optional<QString> userID;
    std::optional<QString> nickname;
    std::optional<QString> faceURL;
    std::optional<qint64> gender;
    std::optional<QString> ex;

    // Works for any entry type with these five members. An absent entry gives a Fallback with
    // nothing set, so callers need no test of their own.
    template <class Entry> static Fallback of(const std::optional<Entry>& entry)
    {
        if (!entry)
            return {};
        // Filled by position, so the order must match the fields above. Four of the five have the
        // same type, and swapping two of those would still compile.
        return {entry->userID, entry->nickname, entry->faceURL, entry->gender, entry->ex};
    }
};

} // namespace

PublicUserInfo PublicUserInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .faceURL = in.text("faceURL"),
        .gender = in.integer("gender"),
        .appMangerLevel = in.integer("appMangerLevel"),
        .ex = in.text("ex"),
    };
}

Json PublicUserInfo::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("gender", gender)
        .put("appMangerLevel", appMangerLevel)
        .put("ex", ex)
        .take();
}

FriendInfo FriendInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .faceURL = in.text("faceURL"),
        .gender = in.integer("gender"),
        .phoneNumber = in.text("phoneNumber"),
        .birthTime = in.text("birthTime"),
        .birth = in.integer("birth"),
        .email = in.text("email"),
        .remark = in.text("remark"),
        .ex = in.text("ex"),
        .createTime = in.integer("createTime"),
        .addSource = in.integer("addSource"),
        .operatorUserID = in.text("operatorUserID"),
    };
}

// The keys are written in another order than fromJson reads them; both methods go by key, so the
// order carries no meaning for decoding.
Json FriendInfo::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .put("remark", remark)
        .put("createTime", createTime)
        .put("addSource", addSource)
        .put("operatorUserID", operatorUserID)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("gender", gender)
        .put("phoneNumber", phoneNumber)
        .put("birth", birth)
        .put("birthTime", birthTime)
        .put("email", email)
        .put("ex", ex)
        .take();
}

// Uses the same rule as UserInfo::getShowName, so a person gets the same name from either record
// when the three fields agree.
QString FriendInfo::getShowName() const
{
    return showName(remark, nickname, userID);
}

BlacklistInfo BlacklistInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .userID = in.text("userID"),
        .nickname = in.text("nickname"),
        .faceURL = in.text("faceURL"),
        .gender = in.integer("gender"),
        .createTime = in.integer("createTime"),
        .addSource = in.integer("addSource"),
        .operatorUserID = in.text("operatorUserID"),
        .ex = in.text("ex"),
    };
}

// Has neither a remark nor contact data, which is why UserInfo can take only the five common
// fields from this entry.
Json BlacklistInfo::toJson() const
{
    return JsonFieldWriter()
        .put("userID", userID)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("gender", gender)
        .put("createTime", createTime)
        .put("addSource", addSource)
        .put("operatorUserID", operatorUserID)
        .put("ex", ex)
        .take();
}

// The order of steps matters: entries first, then the flags, then the source chosen by the flags,
// then the fields that fall back on it. A value at the top level of the JSON wins over the one in
// an entry.
UserInfo UserInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    UserInfo user;
    user.publicInfo = in.record<PublicUserInfo>("publicInfo");
    user.friendInfo = in.record<FriendInfo>("friendInfo");
    user.blackInfo = in.record<BlacklistInfo>("blackInfo");
    // Both flags are derived from the entries just decoded. The "isFriendship" and "isBlacklist"
    // keys that toJson writes are not read back, so the flags cannot contradict the entries after
    // decoding.
    user.isFriendship = user.friendInfo.has_value();
    user.isBlacklist = user.blackInfo.has_value();

    // One entry is chosen as a whole: friend before blacklist before public. Gaps are not filled
    // from the next one: if the friend entry lacks a faceURL, the user gets none from
    // `publicInfo`, even when it has one.
    const Fallback source = user.isFriendship ? Fallback::of(user.friendInfo)
        : user.isBlacklist                    ? Fallback::of(user.blackInfo)
                                              : Fallback::of(user.publicInfo);
    user.userID = either(in.text("userID"), source.userID);
    // Tested only after the fallback, so JSON that has the userID just inside the chosen entry is
    // accepted. An empty userID counts as present.
    if (!user.userID)
        throw JsonReadError("userID", "缺失：用户记录必须有 userID");
    user.nickname = either(in.text("nickname"), source.nickname);
    user.faceURL = either(in.text("faceURL"), source.faceURL);
    user.gender = either(in.integer("gender"), source.gender);
    user.ex = either(in.text("ex"), source.ex);

    // An empty FriendInfo stands in for an absent one, so the five lines below can read its fields
    // directly. Only the friend entry supplies these values, since the other two entry types do
    // not decode them.
    const FriendInfo friendEntry = user.friendInfo.value_or(FriendInfo());
    user.phoneNumber = either(in.text("phoneNumber"), friendEntry.phoneNumber);
    user.birth = either(in.integer("birth"), friendEntry.birth);
    user.birthTime = either(in.text("birthTime"), friendEntry.birthTime);
    user.email = either(in.text("email"), friendEntry.email);
    user.remark = either(in.text("remark"), friendEntry.remark);

    // From here on the values come from the top level alone. `createTime` in particular is not
    // taken from the friend or blacklist entry, which have their own.
    user.createTime = in.integer("createTime");
    user.globalRecvMsgOpt = in.integer("globalRecvMsgOpt");
    user.allowAddFriend = in.integer("allowAddFriend");
    user.allowBeep = in.integer("allowBeep");
    user.allowVibration = in.integer("allowVibration");
    user.forbidden = in.integer("forbidden");
    return user;
}

// Writes the fields as resolved, next to the entries they may have come from. When this JSON is
// decoded again, the top-level copies win: a remark later changed only inside "friendInfo" would
// not reach `remark`.
Json UserInfo::toJson() const
{
    return JsonFieldWriter()
        .putRecord("publicInfo", publicInfo)
        .putRecord("friendInfo", friendInfo)
        .putRecord("blackInfo", blackInfo)
        .put("isFriendship", isFriendship)
        .put("isBlacklist", isBlacklist)
        .put("userID", userID)
        .put("nickname", nickname)
        .put("faceURL", faceURL)
        .put("gender", gender)
        .put("phoneNumber", phoneNumber)
        .put("birth", birth)
        .put("birthTime", birthTime)
        .put("email", email)
        .put("ex", ex)
        .put("createTime", createTime)
        .put("remark", remark)
        .put("globalRecvMsgOpt", globalRecvMsgOpt)
        .put("allowAddFriend", allowAddFriend)
        .put("allowBeep", allowBeep)
        .put("allowVibration", allowVibration)
        .put("forbidden", forbidden)
        .take();
}

// Sees a remark from the friend entry too, because fromJson has already copied it to the top
// level.
QString UserInfo::getShowName() const
{
    return showName(remark, nickname, userID);
}

// `result` is kept as the plain number received, without a check of its range.
FriendshipInfo FriendshipInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {.userID = in.text("userID"), .result = in.integer("result")};
}

Json FriendshipInfo::toJson() const
{
    return JsonFieldWriter().put("userID", userID).put("result", result).take();
}

// A flat record of both sides of a request: "from" keys for one user, "to" keys for the other, and
// the handling fields beside them. All may be absent, so a missing `handleResult` must be told
// apart from 0.
FriendApplicationInfo FriendApplicationInfo::fromJson(const Json& json)
{
    const JsonFieldReader in(json);
    return {
        .fromUserID = in.text("fromUserID"),
        .fromNickname = in.text("fromNickname"),
        .fromFaceURL = in.text("fromFaceURL"),
        .fromGender = in.integer("fromGender"),
        .toUserID = in.text("toUserID"),
        .toNickname = in.text("toNickname"),
        .toFaceURL = in.text("toFaceURL"),
        .toGender = in.integer("toGender"),
        .handleResult = in.integer("handleResult"),
        .reqMsg = in.text("reqMsg"),
        .createTime = in.integer("createTime"),
        .handlerUserID = in.text("handlerUserID"),
        .handleMsg = in.text("handleMsg"),
        .handleTime = in.integer("handleTime"),
        .ex = in.text("ex"),
    };
}

// Writes the same fifteen keys that fromJson reads, so the two lists must be kept in step.
Json FriendApplicationInfo::toJson() const
{
    return JsonFieldWriter()
        .put("fromUserID", fromUserID)
        .put("fromNickname", fromNickname)
        .put("fromFaceURL", fromFaceURL)
        .put("fromGender", fromGender)
        .put("toUserID", toUserID)
        .put("toNickname", toNickname)
        .put("toFaceURL", toFaceURL)
        .put("toGender", toGender)
        .put("handleResult", handleResult)
        .put("reqMsg", reqMsg)
        .put("createTime", createTime)
        .put("handlerUserID", handlerUserID)
        .put("handleMsg", handleMsg)
        .put("handleTime", handleTime)
        .put("ex", ex)
        .take();
}
