// ProjectReportLogic: importing a Word document as the report's outline and exporting the report
// as a Word document.
#include "pages/project_report/project_report_logic.h"

#include "components/chat_engine/attachment_pipeline.h"
#include "framework/overlay.h"
#include "pages/project_report/report_overlays.h"
#include "services/file_write_api.h"
#include "services/upload_api.h"
#include "utils/dialogs/file_dialogs.h"
#include "utils/download/docx_export.h"

#include <QPointer>
#include <cmath>

// Asks before replacing an outline that has content, then lets the user pick a file. An empty
// outline goes straight to the file dialog, and a refusal or an empty path ends the import without
// a message.
QCoro::Task<void> ProjectReportLogic::uploadReport()
{
    // The page can close while a dialog or request is awaited. The guarded pointer is tested after
    // each wait that is followed by use of a member.
    QPointer self(this);
    if (!outlineEmpty()) {
        bool confirmed = false;
        if (showOverlayDialogUploadReport)
            confirmed = co_await showOverlayDialogUploadReport();
        else
            confirmed = co_await report_overlays::showImportConfirm();
        if (!self || !confirmed)
            co_return;
    }
    const QString path
        = FileDialogs::current().openFile(QStringLiteral("选择文件"), QStringLiteral("Word 文档 (*.docx *.doc)"));
    if (path.isEmpty())
        co_return;
    co_await dealUploadReport(path);
}

// Runs in three steps: fetch an upload form, upload the file, then have the server process it. The
// url variable links them, since it stays empty unless the upload succeeded and returned an
// address.
QCoro::Task<void> ProjectReportLogic::dealUploadReport(QString path)
{
    QPointer self(this);
    Overlay& overlay = Overlay::instance();
    QString url;
    const QString suffix = UploadAPI::fileSuffix(path);
    if (!suffix.isEmpty()) {
        overlay.showLoading(QStringLiteral("上传中..."), Overlay::Mask::Dark);
        MinioPreModel form;
        // A failed request leaves form as constructed; the test on its url below then decides
        // whether there is anywhere to upload to.
        try {
            Json body{{"suffix", suffix}, {"method", "post"}};
            form = co_await UploadAPI::getMinioPreUrl(std::move(body));
        } catch (const std::exception&) { // shown by the client
        }
        if (!self)
            co_return;
        if (!form.url.isEmpty()) {
            uploadForm = form;
            // Rounds to whole hundredths: 1 of 3 bytes gives 33.3, then 33, then 0.33. The total
            // is tested first because it is the divisor. Nothing is captured, so a late call does
            // not touch this object.
            auto progress = [](qint64 sent, qint64 total) {
                if (total > 0)
                    Overlay::instance().showProgress(std::round(double(sent) * 100.0 / double(total)) / 100.0,
                        AttachmentPipeline::progressCaption(sent, total), Overlay::Mask::Dark);
            };
            const UploadResult uploaded = co_await m_uploadService.uploadFile(path, form.form_data, progress, form.url);
            if (!self)
                co_return;
            if (uploaded.success && uploaded.url)
                url = *uploaded.url;
        }
    }
    // The common exit for a path without a suffix, a missing form and a failed upload.
    if (url.isEmpty()) {
        overlay.dismiss();
        overlay.showError(QStringLiteral("上传失败"));
        co_return;
    }
    overlay.showLoading(QStringLiteral("文件处理中..."), Overlay::Mask::Dark);
    Json answer;
    try {
        Json body{{"project_id", projectId}, {"report_id", reportId}, {"file_path", url}};
        answer = co_await FileWriteAPI::dealUploadReport(std::move(body));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return;
    overlay.dismiss();
    if (answer.value("code", Json()) == 0) {
        overlay.showToast(QStringLiteral("处理成功"));
        // A fresh node is clicked before the tree is fetched again, so the selection does not stay
        // on a node of the outline that was there before the import.
        nodeClick(std::make_shared<ReportNode>());
        co_await getReportTree(false);
        co_return;
    }
    // The server's reason is appended only when it is text; otherwise the message ends after the
    // colon.
    const Json msg = answer.value("msg", Json());
    overlay.showError(QStringLiteral("处理失败: ") + (msg.is_string() ? msg.get<QString>() : QString()));
}

// Gives false when the page has gone or no download address came back, and otherwise whatever
// saveDocx() reports.
QCoro::Task<bool> ProjectReportLogic::exportReport()
{
    QPointer self(this);
    Overlay& overlay = Overlay::instance();
    overlay.showLoading(QStringLiteral("正在导出..."));
    QString url;
    try {
        Json query{{"id", reportId}};
        url = co_await FileWriteAPI::exportReport(std::move(query));
    } catch (const std::exception&) { // shown by the client
    }
    if (!self)
        co_return false;
    if (url.isEmpty()) {
        overlay.dismiss();
        overlay.showToast(QStringLiteral("获取下载地址失败"));
        co_return false;
    }
    // A title that is missing or not a string becomes an empty one, and docxExportName() makes the
    // file name from that.
    const Json title = reportInfo.value("title", Json(""));
    QString name = download_save::docxExportName(title.is_string() ? title.get<QString>() : QString());
    co_return co_await download_save::saveDocx(url, std::move(name));
}
