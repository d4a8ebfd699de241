/*
 * Builds the form for a new job, uploads its file and sends the job to the server. A pick or a
 * drop ends in KAGUploadFile(), whose result fills m_fileUrl; checkedJob() refuses the form until
 * that address is there. Saving goes from save() through createKAGkg(), which obtains the
 * management grant, checks the form, posts it and passes the new record to m_onCreated. The dialog
 * can be closed during each wait, so the coroutines hold it by QPointer and test it before
 * touching it again. KagUploadArea only displays the state it is given and reports clicks and
 * drops.
 */
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"

#include "common/config/server_address.h"
#include "components/common/rich_label.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_password_dialog.h"
#include "services/project_api.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/download/download_save.h"
#include "utils/http/request.h"
#include "utils/upload/minio_upload_service.h"

#include <QCheckBox>
#include <QDragEnterEvent>
#include <QFileInfo>
#include <QLabel>
#include <QLineEdit>
#include <QMimeData>
#include <QMouseEvent>
#include <QPainter>
#include <QPointer>
#include <QRegularExpressionValidator>
#include <QVBoxLayout>

namespace {

constexpr int kAddTaskWidth = 464;

// The red asterisk marks a required field. With an empty `small` the template has no %2, so the
// second text has no place to appear.
QLabel* kagTaskLabel(const QString& text, const QString& small, QWidget* parent)
{
    return richLabel(small.isEmpty() ? QStringLiteral("<span style='color:#F04141'>*</span>%1")
                                     : QStringLiteral("<span style='color:#F04141'>*</span>%1"
                                                      "<span style='font-size:11px'>%2</span>"),
        {text, small}, parent);
}

} // namespace

AddTaskModelBox::AddTaskModelBox(QString projectId, Created onCreated, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_onCreated(std::move(onCreated))
{
    setObjectName(QStringLiteral("addTaskModelBox"));
    auto* card = new KagDialogCard(QStringLiteral("新建任务"), false, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    QVBoxLayout* column = card->column();

    column->addWidget(kagTaskLabel(QStringLiteral("知识任务"), {}, card));
    m_jobName = new QLineEdit(card);
    m_jobName->setObjectName(QStringLiteral("kagJobNameEntry"));
    m_jobName->setPlaceholderText(QStringLiteral("请输入知识任务"));
    column->addWidget(m_jobName);

    column->addWidget(kagTaskLabel(QStringLiteral("上传文件"), {}, card));
    m_area = new KagUploadArea(card);
    connect(m_area, &KagUploadArea::clicked, this, &AddTaskModelBox::onPickFile);
    connect(m_area, &KagUploadArea::dropped, this, &AddTaskModelBox::getDragFile);
    column->addWidget(m_area);

    column->addWidget(kagTaskLabel(QStringLiteral("分段最大长度"), QStringLiteral("（最大2000）"), card));
    m_splitLength = new QLineEdit(QStringLiteral("2000"), card);
    m_splitLength->setObjectName(QStringLiteral("kagSplitLength"));
    m_splitLength->setPlaceholderText(QStringLiteral("请输入分段最大长度"));
    // Lets only digits be typed but accepts an empty field and any number of digits; checkedJob()
    // handles both cases.
    m_splitLength->setValidator(new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), this));
    column->addWidget(m_splitLength);

    column->addWidget(new PlainLabel(QStringLiteral("分段处理"), card));
    m_semantic = new QCheckBox(QStringLiteral("根据文档语义切分段落，段落长度可能小于分段最大长度"), card);
    m_semantic->setObjectName(QStringLiteral("kagSemanticSplit"));
    column->addWidget(m_semantic);
    // The first callback leaves without saving, the second starts the save.
    column->addWidget(kagButtonRow(
        card, QStringLiteral("保存"), this, [this] { emit closeRequested(); }, [this] { save(); }));
    // Needs m_area, and brings the new area to its prompt.
    showUploadState();
}

void AddTaskModelBox::open(const QString& projectId, Created onCreated)
{
    DialogOptions options;
    options.name = QStringLiteral("kagAddTask");
    options.width = kAddTaskWidth;
    // The builder holds its own copies of the id and the callback, so it does not depend on the
    // caller's arguments staying alive. Both closing and a successful creation lead back through
    // the router.
    Router::instance().dialog(
        [projectId, onCreated]() -> QWidget* {
            auto* box = new AddTaskModelBox(projectId, onCreated);
            connect(box, &AddTaskModelBox::closeRequested, box, [] { Router::instance().back(); });
            connect(box, &AddTaskModelBox::created, box, [] { Router::instance().back(); });
            return box;
        },
        options);
}

void AddTaskModelBox::onPickFile()
{
    // An empty path means that no file was chosen, and a running upload then goes on.
    const QString path = FileDialogs::current().openFile(QStringLiteral("选择文件"));
    if (!path.isEmpty())
        KAGUploadFile(path);
}

void AddTaskModelBox::getDragFile(const QStringList& files)
{
    if (!files.isEmpty())
        KAGUploadFile(files.last());
}

void AddTaskModelBox::KAGUploadFile(const QString& path)
{
    const QFileInfo file(path);
    // Checked before anything is reset, so dropping a folder or an unreadable file leaves the
    // current upload or the uploaded file in place.
    if (!file.isFile() || !file.isReadable())
        return;
    // One upload at a time: the running one is aborted and its address forgotten.
    const quint64 serial = ++m_uploadSerial;
    delete m_uploader;
    m_uploader = new MinioUploadService(this);
    // With the address cleared, a save during the upload is refused; otherwise the job could be
    // created with the previous file.
    m_fileUrl.clear();
    m_fileName.clear();
    m_uploading = true;
    showUploadState();
    const Json fields{{"key", download_save::proposedFileName(file.fileName())}};
    const QString target
        = ServerAddress::current().restUrl(QString::fromLatin1(MinioUploadService::kKagUploadPath)).toString();
    QPointer<AddTaskModelBox> self(this);
    const MinioUploadService::Progress progress = [self, serial](qint64 sent, qint64 total) {
        // Reports of a replaced upload still carry its old serial, 1 against 2 for instance, and
        // are dropped. A total of 0 or less would give no usable percentage.
        if (!self || serial != self->m_uploadSerial || total <= 0)
            return;
        // 512 of 2048 bytes gives "25.00"; the area adds the percent sign.
        self->m_percentage = QString::number(double(sent) / double(total) * 100.0, 'f', 2);
        self->showUploadState();
    };
    // The lambda captures nothing on purpose: the closure is gone once this statement ends, while
    // parameters are copied into the coroutine's frame and outlive the wait. Captures read after
    // co_await would dangle.
    [](QPointer<AddTaskModelBox> self, quint64 serial, QCoro::Task<UploadResult> upload) -> QCoro::Task<void> {
        const UploadResult result = co_await std::move(upload);
        if (!self || serial != self->m_uploadSerial)
            co_return;
        self->m_uploading = false;
        // A result without an address leaves m_fileUrl empty, so checkedJob() asks for a file
        // again; without a file name the area returns to its prompt.
        self->m_fileUrl = result.url.value_or(QString());
        self->m_fileName = result.fileName.value_or(QString());
        self->showUploadState();
    }(self, serial, m_uploader->uploadFile(path, fields, progress, target, Request::getAuthorizationHeader()));
}

void AddTaskModelBox::showUploadState()
{
    m_area->showState(m_uploading, m_percentage, m_fileName);
}

void AddTaskModelBox::save()
{
    // Ignores further clicks on the save button until the running attempt has ended, so one form
    // does not create two jobs.
    if (m_saving)
        return;
    m_saving = true;
    [](QPointer<AddTaskModelBox> self) -> QCoro::Task<void> {
        const bool created = co_await self->createKAGkg();
        if (!self)
            co_return;
        // Released after a refused attempt too, so the user can correct the form and save again.
        self->m_saving = false;
        if (created)
            emit self->created();
    }(this);
}

// Checks the name, then the file, then the length, and stops at the first that fails, so at most
// one toast appears.
std::optional<Json> AddTaskModelBox::checkedJob() const
{
    const auto refuse = [](const QString& text) {
        Overlay::instance().showToast(text);
        return std::nullopt;
    };
    // Trimmed only for the check: a name of blanks is refused, but " a " is sent with its blanks.
    if (m_jobName->text().trimmed().isEmpty())
        return refuse(QStringLiteral("请输入任务名称"));
    if (m_fileUrl.isEmpty())
        return refuse(QStringLiteral("请上传文件"));
    bool isNumber = false;
    // "2000" becomes the number 2000 in the body, not a text; "99999999999999999999" overflows and
    // clears isNumber.
    const qlonglong splitLength = m_splitLength->text().trimmed().toLongLong(&isNumber);
    if (!isNumber) // empty, or too long for 64 bits
        return refuse(QStringLiteral("请输入分段最大长度"));
    const Json extractConfig{{"llmType", "DEFAULT"}, {"llmPrompt", ""}, {"autoSchema", true}, {"autoWrite", true}};
    const Json splitConfig{{"splitLength", splitLength}, {"semanticSplit", m_semantic->isChecked()}};
    return Json{{"projectId", m_projectId}, {"jobName", m_jobName->text()}, {"fileUrl", m_fileUrl},
        {"type", "FILE_EXTRACT"}, {"extension", {{"extractConfig", extractConfig}, {"splitConfig", splitConfig}}},
        {"kg_uuid", kag_grants::managementGrant()}};
}

QCoro::Task<bool> AddTaskModelBox::createKAGkg()
{
    QPointer<AddTaskModelBox> self(this);
    // The grant comes first because checkedJob() puts it into the body. The form is read after the
    // password dialog, with the values it holds then.
    if (kag_grants::managementGrant().isEmpty()) {
        const bool granted = co_await kag_password::managementGate();
        if (!granted || !self)
            co_return false;
    }
    std::optional<Json> body = checkedJob();
    if (!body)
        co_return false;
    Overlay::instance().showLoading(QStringLiteral("新建中..."), Overlay::Mask::Dark);
    Json answer;
    try {
        // On an exception `answer` stays null, which the check below treats like a refusal.
        answer = co_await ProjectAPI::createKAGTask(std::move(*body));
    } catch (const std::exception&) { // shown by the client
    }
    // Another overlay, such as an error toast, may have replaced the loading one during the
    // request; dismissing without this test would remove it unread.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    // A missing code reads as null, which is not equal to 0, so such an answer counts as refused.
    const bool accepted = answer.is_object() && answer.value("code", Json()) == 0;
    if (!accepted) {
        // The grant is dropped after each failed request, a network error included, not just after
        // a wrong password.
        kag_grants::forgetManagementGrant();
        co_return false;
    }
    Overlay::instance().showToast(QStringLiteral("新建成功"));
    // The dialog may have been closed during the request. The job exists all the same, so the
    // toast is shown and true returned, but the callback is gone with the dialog. An answer
    // without "data" hands over an empty object.
    if (self && self->m_onCreated)
        self->m_onCreated(answer.value("data", Json::object()));
    co_return true;
}

KagUploadArea::KagUploadArea(QWidget* parent)
    : QWidget(parent)
    , m_clock(new KagTurnClock(this))
{
    setObjectName(QStringLiteral("kagUploadArea"));
    setFixedHeight(165);
    setAcceptDrops(true);
    setCursor(Qt::PointingHandCursor);
}

// Uploading takes precedence over the file name: "25.00" is shown as "25.00%". Without an upload,
// an empty name brings the prompt and any other name is shown itself.
void KagUploadArea::showState(bool uploading, const QString& percentage, const QString& fileName)
{
    m_prompt = !uploading && fileName.isEmpty();
    m_text = uploading ? percentage + QLatin1Char('%')
        : m_prompt     ? QStringLiteral("拖动文件到此处，或点击上传")
                       : fileName;
    m_clock->setRunning(uploading);
    update();
}

void KagUploadArea::mouseReleaseEvent(QMouseEvent* event)
{
    QWidget::mouseReleaseEvent(event);
    // A press that is dragged off the area and released outside does not count as a click.
    if (rect().contains(event->position().toPoint()))
        emit clicked();
}

void KagUploadArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers the drop only if the drag was accepted here. Web links pass this test too and
    // are sorted out in dropEvent().
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void KagUploadArea::dropEvent(QDropEvent* event)
{
    QStringList files;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    event->acceptProposedAction();
    // The list is empty when nothing dropped was a local file; getDragFile() ignores that.
    emit dropped(files);
}

void KagUploadArea::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QPen(QColor(0xC0, 0xC4, 0xCC), 1, Qt::DashLine));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
    const QPointF centre = QRectF(rect()).center();
    painter.setPen(palette().color(QPalette::WindowText));
    if (m_clock && m_text.endsWith(QLatin1Char('%')) && !m_prompt) {
        kag_marks::paint(
            painter, QRectF(centre.x() - 12, centre.y() - 34, 24, 24), kag_marks::Mark::Running, m_clock->turn());
        painter.drawText(QRectF(0, centre.y(), width(), 24), Qt::AlignCenter, m_text);
        return;
    }
    if (!m_prompt) {
        painter.drawText(rect(), Qt::AlignCenter, m_text);
        return;
    }
    // The upload arrow, placed from the centre: a shaft 26 px high with two 9 px strokes at its
    // top, ending 12 px above the prompt's text box.
    painter.setPen(QPen(QColor(0x25, 0x7C, 0xFF), 2.5, Qt::SolidLine, Qt::RoundCap));
    painter.drawLine(QPointF(centre.x(), centre.y() - 44), QPointF(centre.x(), centre.y() - 18));
    painter.drawLine(QPointF(centre.x(), centre.y() - 44), QPointF(centre.x() - 9, centre.y() - 35));
    painter.drawLine(QPointF(centre.x(), centre.y() - 44), QPointF(centre.x() + 9, centre.y() - 35));
    painter.setPen(palette().color(QPalette::WindowText));
    painter.drawText(QRectF(0, centre.y() - 6, width(), 22), Qt::AlignCenter, m_text);
    painter.setPen(QColor(0x8E, 0x9A, 0xB0));
    painter.drawText(QRectF(0, centre.y() + 18, width(), 22), Qt::AlignCenter, QStringLiteral(" 支持拓展名:txt"));
}
