/*
 * Drives the pane that shows a chat's code and the server's rendering of it. Choosing the preview
 * tab sends the code in sandboxData to the server, builds an address from its type and the
 * returned uuid, and sets that on the web view. State changes are announced through changed(),
 * often twice: at once for the tab or pane, and again when a request has finished. Opening the
 * pane closes the creations drawer and the other way round.
 */
#include "components/chat_engine/preview_controller.h"

#include "common/config/server_address.h"
#include "components/chat_engine/chat_engine.h"
#include "services/project_api.h"
#include "services/project_material_api.h"
#include "utils/web_view/embedded_web_view.h"

#include <QUrl>
#include <chrono>
#include <qcorotimer.h>

namespace {

constexpr std::chrono::milliseconds kPreviewWarmUpMs{100};

// Gives an empty text for a missing key and for a value that is not a string, so a code record of
// unexpected shape does not throw.
QString previewText(const Json& record, const char* key)
{
    const auto it = record.find(key);
    return it != record.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

PreviewController::PreviewController(QObject* parent)
    : QObject(parent)
{
}

PreviewController::~PreviewController()
{
    // The QPointer is null if the view was already destroyed with a parent widget, and deleting
    // null does nothing, so the view is not deleted twice.
    delete m_webView.data();
}

void PreviewController::followReplies(ChatEngine* engine)
{
    connect(engine, &ChatEngine::codeOpened, this, [this](const Json& code) {
        // Stored before the pane is asked to open, so the newest code is there even when the pane
        // stays closed.
        sandboxData = code;
        openForReply();
    });
    // While pieces arrive the code tab is shown, which makes no request; the switch at the reply's
    // end is what stores the code and loads its preview. It happens whether or not the pane is
    // open.
    connect(engine, &ChatEngine::replyEnded, this, [this] { codeOrPreviewChange(kPreviewTab); });
}

void PreviewController::openForReply()
{
    if (!paneCoversConversation)
        showSandboxChange(true, kCodeTab);
}

QCoro::Task<void> PreviewController::warmUp()
{
    QPointer<PreviewController> self(this);
    if (!m_webView)
        m_webView = createEmbeddedWebView();
    if (m_webView) {
        // The pane counts as shown but still lies at kOffScreen. With the initial blank content no
        // code is stored: the uuid is 0 and the page address is set directly.
        co_await showSandboxChange(true, kPreviewTab);
        co_await QCoro::sleepFor(kPreviewWarmUpMs);
        if (!self)
            co_return;
        co_await showSandboxChange(false);
    }
    if (!self)
        co_return;
    // Reached without a web view too, so the pane still comes on screen for the code tab.
    sandboxRight = 0;
    emit changed();
}

QCoro::Task<void> PreviewController::showSandboxChange(bool show, double type)
{
    if (show) {
        // Passing false leaves showSandbox alone, so the two methods do not undo each other. The
        // tab is chosen before the pane is marked as shown, so that it opens on the right one.
        showRightDrawerChange(false);
        co_await codeOrPreviewChange(type);
    }
    showSandbox = show;
    emit changed();
}

void PreviewController::showRightDrawerChange(bool show)
{
    if (show) {
        // Not awaited: the drawer opens with the previous codeList, and the new one follows with
        // its own changed().
        if (listsCreations)
            getFileCodeList();
        showSandbox = false;
    }
    showRightDrawer = show;
    emit changed();
}

QCoro::Task<void> PreviewController::codeOrPreviewChange(double tab)
{
    codeOrPreview = tab;
    emit changed();
    // Not awaited either, so the tab switches at once and the address follows when the server has
    // answered.
    if (tab == kPreviewTab)
        initPlatformState();
    co_return;
}

QCoro::Task<void> PreviewController::initPlatformState()
{
    QPointer<PreviewController> self(this);
    // Read before the wait: a new code piece may replace sandboxData during the request, and the
    // type must belong to the code that was sent.
    const QString type = previewText(sandboxData, "type");
    const qint64 uuid = co_await getUUID(previewText(sandboxData, "content"));
    if (!self)
        co_return;
    const QString address = previewAddress(type, uuid);
    // A type without a preview gives an empty address, and previewUrl then keeps its last value.
    if (!address.isEmpty())
        previewUrl = address;
    // Set by property name, because the view is held as a plain QWidget and this code needs no web
    // engine type.
    if (m_webView && !previewUrl.isEmpty())
        m_webView->setProperty("url", QUrl(previewUrl));
    emit changed();
}

QCoro::Task<void> PreviewController::getFileCodeList()
{
    QPointer<PreviewController> self(this);
    Json list = Json::array();
    Json query{{"project_p_id", sessionId}};
    try {
        list = co_await ProjectMaterialAPI::getFileCodeList(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    // A failed request leaves `list` as the empty array it started with, so the earlier creations
    // are cleared rather than kept.
    codeList = list.is_array() ? list : Json::array();
    emit changed();
}

QCoro::Task<qint64> PreviewController::getUUID(QString code)
{
    // Blank code is not sent at all; 0 stands for "nothing stored" here and in the failures below.
    if (code.trimmed().isEmpty())
        co_return 0;
    Json body{{"code", code}};
    try {
        const Json answer = co_await ProjectAPI::saveCode(std::move(body));
        // An answer that is not an object makes value() throw, which the catch turns into 0. A
        // uuid sent as a string also gives 0, since only a JSON integer is accepted.
        const auto data = answer.value("data", Json::object());
        const auto uuid = data.is_object() ? data.value("uuid", Json()) : Json();
        co_return uuid.is_number_integer() ? uuid.get<qint64>() : 0;
    } catch (const std::exception&) {
        co_return 0;
    }
}

// Type "language-svg" with uuid 42 gives the svg path with the query uuid=42. A uuid of 0 still
// gives an address, which the warm-up with blank code relies on.
QString PreviewController::previewAddress(const QString& type, qint64 uuid)
{
    QString path;
    if (type == QLatin1String("language-mermaid"))
        path = QStringLiteral("/im-p/api/v1/home/mermaid");
    else if (type == QLatin1String("language-svg"))
        path = QStringLiteral("/im-p/api/v1/home/svg");
    else
        return {};
    QUrl url = ServerAddress::current().restUrl(path);
    url.setQuery(QStringLiteral("uuid=") + QString::number(uuid));
    return url.toString();
}
