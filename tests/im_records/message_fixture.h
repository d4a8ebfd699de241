// A well-typed message with every field and element filled, nested messages included, written
// in the key order of Message::toJson.
#pragma once

#include "models/message.h"
#include "record_json.h"

// Tests compare the encoded message with this one as text, so the keys must stay complete and in
// toJson order, with numbers spelled as they are written back. Reals such as 120.5 therefore carry
// a fraction and integers do not. attachedInfo, ex and the data of customElem are texts that
// happen to contain JSON, hence the escaped quotes. The null quoteMessage keys and the empty
// multiMessage hold the places that fullMessageJson fills. hasReadTime is given at the top as well
// as in attachedInfoElem, because a missing one would be taken from there and change the output.
inline constexpr const char* kFullMessageWithoutNesting = R"({
  "projectId": "p1", "clientMsgID": "c1", "serverMsgID": "s1",
  "createTime": 1700000000000, "sendTime": 1700000000001, "sendID": "u1", "recvID": "u2",
  "msgFrom": 100, "contentType": 101, "senderPlatformID": 3, "senderNickname": "张三",
  "senderFaceUrl": "https://x.cn/a.png", "groupID": "g1", "localEx": "le", "seq": 42, "isRead": true,
  "hasReadTime": 1700000000500, "status": 2,
  "offlinePush": {"title": "t", "desc": "d", "ex": "e", "iOSPushSound": "s", "iOSBadgeCount": true},
  "attachedInfo": "{\"a\":1}", "ex": "{\"projectID\":\"p1\"}",
  "exMap": {"showTime": true, "validPath_/tmp/a.png": false, "n": 1.5}, "sessionType": 3,
  "pictureElem": {"sourcePath": "/tmp/a.png",
    "sourcePicture": {"uuid": "a", "type": "png", "size": 10, "width": 100, "height": 50, "url": "https://x.cn/s"},
    "bigPicture": {"uuid": "b", "type": "png", "size": 9, "width": 90, "height": 45, "url": "https://x.cn/b"},
    "snapshotPicture": {"uuid": "c", "type": "jpg", "size": 1, "width": 10, "height": 5, "url": "https://x.cn/c"}},
  "soundElem": {"uuid": "su", "soundPath": "/tmp/a.m4a", "sourceUrl": "https://x.cn/a.m4a", "dataSize": 2048,
    "duration": 7},
  "videoElem": {"videoPath": "/tmp/v.mp4", "videoUUID": "vu", "videoUrl": "https://x.cn/v.mp4", "videoType": "mp4",
    "videoSize": 4096, "duration": 61, "snapshotPath": "/tmp/v.jpg", "snapshotUUID": "vs", "snapshotSize": 12,
    "snapshotUrl": "https://x.cn/v.jpg", "snapshotWidth": 320, "snapshotHeight": 240},
  "fileElem": {"filePath": "/tmp/f.pdf", "uuid": "fu", "sourceUrl": "https://x.cn/f.pdf", "fileName": "f.pdf",
    "fileSize": 1024},
  "atTextElem": {"text": "@李四 你好", "atUserList": ["u3"], "isAtSelf": false,
    "atUsersInfo": [{"atUserID": "u3", "groupNickname": "李四"}], "quoteMessage": null},
  "locationElem": {"description": "杭州", "longitude": 120.5, "latitude": 30.25},
  "customElem": {"data": "{\"customType\":901,\"data\":{}}", "extension": "x", "description": "d"},
  "quoteElem": {"text": "回复", "quoteMessage": null},
  "mergeElem": {"title": "聊天记录", "abstractList": ["张三: 你好"], "multiMessage": []},
  "notificationElem": {"detail": "{}", "defaultTips": "tips"},
  "faceElem": {"index": 1, "data": "smile"},
  "attachedInfoElem": {"groupHasReadInfo": {"hasReadCount": 1, "unreadCount": 2}, "isPrivateChat": false,
    "hasReadTime": 1700000000500, "burnDuration": 30, "notSenderNotificationPush": true},
  "isExternalExtensions": false, "isReact": true,
  "textElem": {"content": "hello"},
  "cardElem": {"userID": "u4", "nickname": "王五", "faceURL": "https://x.cn/c.png", "ex": "e"},
  "advancedTextElem": {"text": "see https://x.cn", "messageEntityList": [
    {"type": "url", "offset": 4, "length": 12, "url": "https://x.cn", "ex": "e"}]},
  "typingElem": {"msgTips": "yes"}
})";

// The full message with a quoted message (itself quoting one), a forwarded message list and a
// reply inside the mention element; nested messages carry all their keys, as toJson writes them.
inline Json fullMessageJson()
{
    // Decoding and encoding once fills in the keys this short input leaves out, as nulls. Used
    // raw, the nested message would gain those keys in the test's own round trip and the texts
    // would differ. q1 quotes q0, so the full message reaches three levels deep.
    const Json quoted = Message::fromJson(json(R"({"clientMsgID": "q1", "contentType": 114,
        "quoteElem": {"text": "inner", "quoteMessage": {"clientMsgID": "q0", "textElem": {"content": "原文"}}}})"))
                            .toJson();
    // The seq of 2 tells this message from the quoted one when a test looks at the second entry of
    // the forwarded list.
    const Json forwarded = Message::fromJson(json(R"({"clientMsgID": "m2", "seq": 2})")).toJson();
    Json full = json(kFullMessageWithoutNesting);
    // These assignments replace values under keys that already exist, so each key keeps its place.
    // A key missing from the literal would be added at the end and break the order.
    full["quoteElem"]["quoteMessage"] = quoted;
    full["atTextElem"]["quoteMessage"] = forwarded;
    // Both messages were already stored above and are copied here, so neither may be moved from
    // earlier. The order matters to tests that read the list by position.
    full["mergeElem"]["multiMessage"] = Json::array({quoted, forwarded});
    return full;
}
