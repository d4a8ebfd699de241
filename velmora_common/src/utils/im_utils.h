// The IM side's helpers that turn IM records into what a user sees (summaries, mentions, time
// lines, durations) and that prepare media and files (types, icons, sizes, compression, scratch
// files, previews). Static operations on the UI thread; no state of their own.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QDateTime>
#include <QHash>
#include <QList>
#include <QString>
#include <QStringList>
#include <QVariant>
#include <functional>
#include <optional>
#include <stop_token>

struct Message;
struct GroupMembersInfo;

namespace velmora_common {

class IMUtils {
public:
    // ---- message summaries and mentions ----

    // The one-line summary of a message (line feeds as blanks); never fails: a fault gives
    // "[" + StrRes.unsupportedMessage + "]". `selfUserID` is the signed-in IM user.
    static QString parseMsg(const Message& message, const QString& selfUserID);
    // How to show a custom message ({"viewType", ...}), or nothing.
    static std::optional<Json> parseCustomMessage(const Message& message);
    // The name to show for each mentioned user id of a text with mentions; `nicknames` are the
    // group's nicknames by user id.
    static QHash<QString, QString> getAtMapping(const Message& message, const QHash<QString, QString>& nicknames);
    // Marks "showTime" in the exMap of the first message and of each one sent more than 5 whole
    // minutes after the last marked one; the list is oldest first. Returns the same list.
    static QList<Message>& calChatTimeInterval(QList<Message>& messages);
    // StrRes.you for the signed-in user's own member record, else the member's nickname.
    static QString getGroupMemberShowName(const GroupMembersInfo& member, const QString& selfUserID);

    // ---- texts, time lines and durations ----

    // The time-line label of an instant (ms since the epoch); `now` defaults to the current time.
    static QString getChatTimeline(
        qint64 ms, const QString& formatToday = QStringLiteral("HH:mm"), std::optional<QDateTime> now = std::nullopt);
    // "m:ss" up to an hour, else "h:m:ss" (only the seconds keep two digits); `padded` (the call
    // timer) writes every part with at least two digits: "00:01", "60:00", "01:00:01".
    static QString seconds2HMS(qint64 seconds, bool padded = false);
    // Days, hours, minutes and seconds run together, units from StrRes.
    static QString mutedTime(qint64 seconds);
    static QString _combTime(qint64 value, const QString& unit);
    // -1, 0 or 1 comparing dotted versions part by part as numbers (a missing part is 0);
    // throws std::invalid_argument when a part is not a decimal integer.
    static int compareVersion(const QString& a, const QString& b);
    // StrRes.everyone for the @-all id "atAllTag", else the name.
    static QString getAtNickname(const QString& userID, const QString& name);
    // Trims white space at both ends without cutting into mentions ("@123 ", "@AtAllTag ").
    static QString safeTrim(const QString& text);
    static std::optional<QString> emptyStrToNull(const std::optional<QString>& text);
    static bool isNotNullEmptyStr(const std::optional<QString>& text);
    static bool isUrlValid(const std::optional<QString>& text);
    // Puts the text on the clipboard and shows StrRes.copySuccessfully.
    static void copy(const QString& text);

    // ---- media and files ----

    // The media type of a file name by its extension, or nothing.
    static std::optional<QString> getMediaType(const QString& name);
    // The icon asset of a file name, by the platform's MIME table.
    static QString fileIcon(const QString& name);
    static QString formatBytes(qint64 bytes);
    // A folder of that name in the app's private folder, created when missing; throws
    // std::runtime_error when there is no such folder.
    static QString createTempDir(const QString& dir);
    // A file inside createTempDir(dir) under the sanitised name, created empty when missing.
    static QString createTempFile(const QString& dir, const QString& name);
    // The picture to send: a ".gif" unchanged, else a compressed copy in "pic" (the original
    // when it cannot be compressed).
    static QCoro::Task<QString> compressImageAndGetFile(const QString& file);
    // The video to send, compressed off the UI thread into "video" (VideoCompressor): a new
    // file, or `file` itself when it is already small enough. Nothing (logged, no file left)
    // when it is not a readable video or `stop` was requested. `onProgress` gets whole percent
    // on the UI thread.
    static QCoro::Task<std::optional<QString>> compressVideoAndGetFile(
        const QString& file, std::function<void(int percent)> onProgress = {}, std::stop_token stop = {});
    // A JPEG in "video" of the video's first picture (the one at 1 s when the first is black),
    // upright, long side at most 480 px; throws std::runtime_error when no picture can be read.
    static QCoro::Task<QString> getVideoThumbnail(const QString& file);

    // ---- previews ----

    // Opens the full-screen preview of the pictures at `index` (nothing without a page host);
    // its download action saves the picture shown. Finishes when the preview closes.
    static QCoro::Task<QVariant> previewUrlPicture(QStringList urls, int index = 0);
    // Opens the video player of a video message (nothing without its video element). Only the
    // signed-in user's own video may play from its local path; `selfUserID` empty asks the IM
    // facade who is signed in.
    static QCoro::Task<QVariant> openVideo(Message message, QString selfUserID = {});
    // A click on a message of `messages`: the pictures preview at the clicked picture (a
    // one-picture preview when the picture is not among those of the list), the player for a
    // video, nothing for other kinds.
    static QCoro::Task<void> parseClickEvent(Message message, QList<Message> messages, QString selfUserID = {});
};

} // namespace velmora_common
