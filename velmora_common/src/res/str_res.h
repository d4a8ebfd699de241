// Named getters of the IM side's translated texts: each returns the text of its key in the current
// language, looked up afresh on every call (TranslationService::tr). Stateless.
#pragma once

#include <QString>
#include <QStringList>

// Getter name and key of every text the code reads ("delete" is a keyword, hence `delete_`).
#define STR_RES_KEYS(X)                                                                                                \
    X(everyone, "everyone")                                                                                            \
    X(you, "you")                                                                                                      \
    X(unsupportedMessage, "unsupportedMessage")                                                                        \
    X(picture, "picture")                                                                                              \
    X(video, "video")                                                                                                  \
    X(voice, "voice")                                                                                                  \
    X(location, "location")                                                                                            \
    X(file, "file")                                                                                                    \
    X(carte, "carte")                                                                                                  \
    X(emoji, "emoji")                                                                                                  \
    X(chatRecord, "chatRecord")                                                                                        \
    X(revokeMsg, "revokeMsg")                                                                                          \
    X(aRevokeBMsg, "aRevokeBMsg")                                                                                      \
    X(aRevokeYourMsg, "aRevokeYourMsg")                                                                                \
    X(blockedByFriendHint, "blockedByFriendHint")                                                                      \
    X(deletedByFriendHint, "deletedByFriendHint")                                                                      \
    X(removedFromGroupHint, "removedFromGroupHint")                                                                    \
    X(groupDisbanded, "groupDisbanded")                                                                                \
    X(callVoice, "callVoice")                                                                                          \
    X(callVideo, "callVideo")                                                                                          \
    X(copySuccessfully, "copySuccessfully")                                                                            \
    X(day, "day")                                                                                                      \
    X(hours, "hours")                                                                                                  \
    X(minute, "minute")                                                                                                \
    X(seconds, "seconds")                                                                                              \
    X(callDuration, "callDuration")                                                                                    \
    X(cancelled, "cancelled")                                                                                          \
    X(cancelledByCaller, "cancelledByCaller")                                                                          \
    X(rejectedByCaller, "rejectedByCaller")                                                                            \
    X(callTimeout, "callTimeout")                                                                                      \
    X(rejected, "rejected")                                                                                            \
    X(meetingMessage, "meetingMessage")                                                                                \
    X(createGroupNtf, "createGroupNtf")                                                                                \
    X(editGroupInfoNtf, "editGroupInfoNtf")                                                                            \
    X(quitGroupNtf, "quitGroupNtf")                                                                                    \
    X(invitedJoinGroupNtf, "invitedJoinGroupNtf")                                                                      \
    X(kickedGroupNtf, "kickedGroupNtf")                                                                                \
    X(joinGroupNtf, "joinGroupNtf")                                                                                    \
    X(dismissGroupNtf, "dismissGroupNtf")                                                                              \
    X(transferredGroupNtf, "transferredGroupNtf")                                                                      \
    X(muteMemberNtf, "muteMemberNtf")                                                                                  \
    X(muteCancelMemberNtf, "muteCancelMemberNtf")                                                                      \
    X(muteGroupNtf, "muteGroupNtf")                                                                                    \
    X(muteCancelGroupNtf, "muteCancelGroupNtf")                                                                        \
    X(friendAddedNtf, "friendAddedNtf")                                                                                \
    X(openPrivateChatNtf, "openPrivateChatNtf")                                                                        \
    X(closePrivateChatNtf, "closePrivateChatNtf")                                                                      \
    X(memberInfoChangedNtf, "memberInfoChangedNtf")                                                                    \
    X(sendFriendVerification, "sendFriendVerification")                                                                \
    X(notSendMessageNotInGroup, "notSendMessageNotInGroup")                                                            \
    X(whoModifyGroupName, "whoModifyGroupName")                                                                        \
    X(delete_, "delete")                                                                                               \
    X(toolboxAlbum, "toolboxAlbum")                                                                                    \
    X(toolboxCall, "toolboxCall")                                                                                      \
    X(toolboxCamera, "toolboxCamera")                                                                                  \
    X(toolboxCard, "toolboxCard")                                                                                      \
    X(toolboxFile, "toolboxFile")                                                                                      \
    X(toolboxLocation, "toolboxLocation")                                                                              \
    X(menuCopy, "menuCopy")                                                                                            \
    X(menuDel, "menuDel")                                                                                              \
    X(menuForward, "menuForward")                                                                                      \
    X(menuReply, "menuReply")                                                                                          \
    X(menuMulti, "menuMulti")                                                                                          \
    X(menuRevoke, "menuRevoke")                                                                                        \
    X(playSpeed, "playSpeed")                                                                                          \
    X(download, "download")                                                                                            \
    X(googleMap, "googleMap")                                                                                          \
    X(appleMap, "appleMap")                                                                                            \
    X(baiduMap, "baiduMap")                                                                                            \
    X(amapMap, "amapMap")                                                                                              \
    X(tencentMap, "tencentMap")                                                                                        \
    X(saveSuccessfully, "saveSuccessfully")                                                                            \
    X(saveFailed, "saveFailed")                                                                                        \
    X(sendFailed, "sendFailed")                                                                                        \
    X(releaseSend, "releaseSend")                                                                                      \
    X(pressSpeak, "pressSpeak")                                                                                        \
    X(menuKg, "menuKg")                                                                                                \
    X(menuKb, "menuKb")                                                                                                \
    X(menuCp, "menuCp")                                                                                                \
    X(connecting, "connecting")                                                                                        \
    X(rejectCall, "rejectCall")                                                                                        \
    X(callingBusy, "callingBusy")                                                                                      \
    X(accept, "accept")                                                                                                \
    X(waitingVoiceCallHint, "waitingVoiceCallHint")                                                                    \
    X(invitedVoiceCallHint, "invitedVoiceCallHint")                                                                    \
    X(waitingVideoCallHint, "waitingVideoCallHint")                                                                    \
    X(invitedVideoCallHint, "invitedVideoCallHint")                                                                    \
    X(waitingToAnswer, "waitingToAnswer")                                                                              \
    X(invitedYouToCall, "invitedYouToCall")                                                                            \
    X(calling, "calling")                                                                                              \
    X(otherCallHandle, "otherCallHandle")                                                                              \
    X(callFail, "callFail")                                                                                            \
    X(upgradeFind, "upgradeFind")                                                                                      \
    X(upgradeVersion, "upgradeVersion")                                                                                \
    X(upgradeDescription, "upgradeDescription")                                                                        \
    X(upgradeIgnore, "upgradeIgnore")                                                                                  \
    X(upgradeLater, "upgradeLater")                                                                                    \
    X(upgradeNow, "upgradeNow")                                                                                        \
    X(offlineMessage, "offlineMessage")                                                                                \
    X(networkError, "networkError")                                                                                    \
    X(accountWarn, "accountWarn")                                                                                      \
    X(accountException, "accountException")

namespace velmora_common {

// Each getter hands its key to TranslationService::tr(), which tries the current locale's table,
// then a table of the same language, then the zh_CN table, and at last returns the key itself. A
// key missing from the tables therefore shows up on screen as its own name, such as "menuKg",
// rather than as an error. The getters return plain strings, so a text already given to a widget
// does not follow a change of language; the widget has to call the getter again.
class StrRes {
public:
// Uses only the getter name; the key matters in str_res.cpp, where the same list is expanded into
// function bodies. To add a text, add one X(name, "key") entry to STR_RES_KEYS and the key to the
// translation tables; the declaration and the definition follow from the entry. The name must be a
// valid C++ identifier and unique in the list, or the class does not compile. STR_RES_KEYS stays
// defined after this header because str_res.cpp needs it, while this helper macro is dropped right
// after its single use.
#define STR_RES_DECLARE(name, key) static QString name();
    // X(delete_, "delete") becomes `static QString delete_();` here, and in str_res.cpp a body
    // that looks up "delete".
    STR_RES_KEYS(STR_RES_DECLARE)
#undef STR_RES_DECLARE

    // Texts looked up by key directly ("cancel", "hangUp", "microphone").
    static QString byKey(const QString& key);
    // Fills the "%s" placeholders of `text` in order.
    static QString fill(const QString& text, const QStringList& values);
};

} // namespace velmora_common
