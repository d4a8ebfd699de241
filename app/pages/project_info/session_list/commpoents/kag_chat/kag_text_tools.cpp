/*
 * Proposes a time-stamped name, asks where to save and writes the text, reporting the outcome in a
 * toast.
 */
#include "pages/project_info/session_list/commpoents/kag_chat/kag_text_tools.h"

#include "framework/overlay.h"
#include "utils/download/download_save.h"

#include <QDateTime>

namespace kag_text_tools {

// The suffix is added before the name is cleaned, so the whole name passes through
// proposedFileName(): "abc" at 1700000000000 goes in as "abc_1700000000000.txt".
QString proposedTxtName(const QString& question, qint64 epochMs)
{
    return download_save::proposedFileName(
        question + QLatin1Char('_') + QString::number(epochMs) + QStringLiteral(".txt"));
}

bool downloadFile(const QString& content, const QString& name)
{
    if (content.isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("内容为空"));
        return false;
    }
    // The dialog is inside the try as well, so its exceptions also end in the failure toast.
    try {
        const std::optional<QString> path = download_save::askSavePath({.title = QStringLiteral("保存text文件"),
            .proposedName = proposedTxtName(name, QDateTime::currentMSecsSinceEpoch()),
            .extension = QStringLiteral("txt")});
        // A cancelled dialog is no failure: no toast, just false.
        if (!path)
            return false;
        download_save::writeReplacing(*path, content.toUtf8());
    } catch (const std::exception& error) {
        Overlay::instance().showToast(QStringLiteral("保存text文件失败: ") + QString::fromUtf8(error.what()));
        return false;
    }
    Overlay::instance().showToast(QStringLiteral("保存文件成功"));
    return true;
}

} // namespace kag_text_tools
