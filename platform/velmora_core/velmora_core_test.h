/* Test control of the stand-in IM core, for tests and the demo: one JSON command in, one JSON
 * answer out ({"ok":true,"result":...} or {"ok":false,"error":"..."}); the answer text stays
 * valid until the next command on the same thread.
 *
 * Commands ("command" key):
 *   "state"          -> {"initCalls": n, "config": the last InitSDK configuration text,
 *                       "heldAnswers": n, "signedIn": bool, "calls": {request name: how many
 *                       since the last reset}, "controlsOnTheirWay": n (peers' replies, call
 *                       answers and the demo seed not yet delivered)}
 *   "holdAnswers"    {"hold": bool}: answers wait until released; events still go out
 *   "releaseAnswers" {"reversed": bool}: sends the held answers, optionally last first
 *   "reset"          a fresh start for the next test: every table emptied, nobody signed in,
 *                    held answers dropped, calls uncounted and no longer holding
 *   "addUser"        {"userID", "nickname", "faceURL"}
 *   "recvMessage"    {"sendID", "text"} or {"sendID", "message": {fields of the message}}, and
 *                    "groupID" for a group's message: a message from another user to the
 *                    signed-in one, stored (typing, 113, is not) -> "OnRecvNewMessage" and the
 *                    unread count; answers the stored message
 *   "recvMessages"   {"sendID", "messages": [{fields}...]}: the same, as one "OnRecvNewMessages"
 *   "friendApplication" {"fromUserID", "reqMsg"}: a friend request to the signed-in user
 *   "makeFriend"     {"userID"}: that user and the signed-in one become friends ("OnFriendAdded")
 *   "addGroup"       {"groupID", "groupName", "ownerUserID", "ex", "memberUserIDs": [...]}
 *   "revokeMessage"  {"clientMsgID"}: its sender revokes a message the signed-in user received
 *   "callAnswer"     {"userID", "code": 201, 202 or 0, "delayMs"}: that user answers a call
 *                    invitation (custom data with "customType" 200) sent to it with the same
 *                    invitation under `code` after `delayMs`, as its client would; 0 never answers
 *   "kickedOffline"  signs the user out and sends "OnKickedOffline"
 *   "emit"           {"method", "data"}: sends any event; "data" a text as it stands, other
 *                    JSON as its text, null for no data */
#ifndef VELMORA_CORE_TEST_H
#define VELMORA_CORE_TEST_H

#ifdef __cplusplus
extern "C" {
#endif

const char* VelmoraCoreTest_Control(const char* command);

#ifdef __cplusplus
}
#endif

#endif
