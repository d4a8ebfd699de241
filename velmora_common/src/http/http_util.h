// The IM side's own HTTP client, apart from the application's Request: posts to the IM-side
// server interfaces and unwraps their ApiResp envelope, downloads files, and saves pictures and
// videos from a URL to the user's gallery. One network client for the process (a child of the
// application object), configured once by init().
#pragma once

#include "utils/json_fields.h"

#include <QByteArray>
#include <QCoroTask>
#include <QList>
#include <QPair>
#include <QString>
#include <chrono>
#include <functional>
#include <stdexcept>

namespace velmora_common {

// A failed IM-side call; what() is the text the caller shows or logs, `errCode` the envelope's
// code (-1 for a failure before an answer was read).
class HttpUtilError : public std::runtime_error {
public:
    explicit HttpUtilError(const std::string& text, qint64 errCode = -1)
        : std::runtime_error(text)
        , errCode(errCode)
    {
    }
    qint64 errCode;
};

class HttpUtil {
public:
    static constexpr std::chrono::seconds kTimeout{30};
    static constexpr std::chrono::seconds kDownloadTimeout{600};

    struct Options {
        QList<QPair<QByteArray, QByteArray>> headers;
    };
    // Bytes received so far and the total length (-1 when the server gives none).
    using Progress = std::function<void(qint64 received, qint64 total)>;
    struct DownloadResult {
        bool ok = false;
        int statusCode = 0;
        qint64 totalLength = -1; // the length the server announced, -1 for none
        QString error; // the transport's message when not ok
    };

    // Base address Config::imApiUrl() as it is now; time-outs kTimeout.
    static void init();
    static QString baseUrl();

    // The current time in ms since the epoch.
    static QString operationID();

    // POSTs `data` as JSON with a fresh "operationID" header and returns the envelope's data
    // (null when it has none). A non-zero errCode toasts errDlt and throws errMsg; a transport
    // failure or an unreadable answer toasts and throws "接口：<url>  信息：<message>".
    static QCoro::Task<Json> post(QString url, Json data, Options options = {});

    // Downloads `url` into `path`; a failed download removes what it wrote.
    static QCoro::Task<DownloadResult> download(QString url, QString path, Progress progress = {});

    // Download into a unique scratch file of the private "picture" / "video" folder, then save to
    // the gallery under the URL's base name with the suffix of the content's type (a picture must
    // be a raster image, a video a video); the success toast comes only after the gallery saved
    // it, a failure toasts StrRes.saveFailed. True when saved.
    static QCoro::Task<bool> saveUrlPicture(QString url);
    static QCoro::Task<bool> saveUrlVideo(QString url);

    // Tests: forget the configuration (the next call starts with defaults).
    static void resetForTests();

private:
    enum class MediaKind { Picture, Video };
    static QCoro::Task<bool> saveUrl(QString url, MediaKind kind);
};

} // namespace velmora_common
