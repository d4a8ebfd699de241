/*
 * Runs an export as one coroutine: download, question for the path, write, with a notice at each
 * stage. Failures from any of these steps end in the one handler, which turns them into a message
 * and a false result.
 */
#include "utils/download/docx_export.h"

#include "framework/overlay.h"
#include "utils/download/download_save.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QDateTime>
#include <QTemporaryFile>

namespace download_save {

QString docxExportName(const QString& title)
{
    // The time in the name keeps repeated exports of one title apart.
    return title + QLatin1Char('_') + QString::number(QDateTime::currentMSecsSinceEpoch()) + QStringLiteral(".docx");
}

QCoro::Task<bool> saveDocx(QString url, QString fileName)
{
    Overlay& overlay = Overlay::instance();
    try {
        overlay.showLoading(QStringLiteral("正在下载文件..."));
        auto downloading = downloadToTemporary(url, [](qint64 received, qint64 total) {
            // An unknown total is -1, so this check also avoids a wrong percentage; 512 of 2048
            // bytes gives 0.25 and "25%".
            if (total > 0)
                Overlay::instance().showProgress(double(received) / double(total),
                    QStringLiteral("下载进度: ") + QString::number(received * 100 / total) + QLatin1Char('%'));
        });
        const std::shared_ptr<QTemporaryFile> file = co_await downloading;
        // The loading notice goes before the save dialog blocks.
        overlay.dismiss();
        const auto path = askSavePath({QStringLiteral("保存Docx文件"), fileName, QStringLiteral("docx")});
        if (!path) {
            logger::info(QStringLiteral("用户取消了保存操作"));
            co_return false; // the temporary file goes with `file`
        }
        writeReplacing(*path, *file);
        overlay.showToast(QStringLiteral("保存Docx文件成功"));
        co_return true;
    } catch (const std::exception& error) {
        // The download may have failed while the loading notice was still up.
        overlay.dismiss();
        logger::error(QStringLiteral("导出失败: ") + log_mask::text(error.what()));
        overlay.showToast(QStringLiteral("导出失败: ") + QString::fromUtf8(error.what()));
        co_return false;
    }
}

} // namespace download_save
