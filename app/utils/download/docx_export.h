// The last steps of a Word export that the server prepared: download with progress notices, ask
// where to save ("保存Docx文件") and save. Shared by the notes and the report page.
#pragma once

#include <QCoroTask>
#include <QString>

namespace download_save {

// `<title>_<ms since the epoch>.docx`, the name a save dialog proposes (sanitised there).
QString docxExportName(const QString& title);
// Downloads `url` ("正在下载文件...", "下载进度: N%" while the total is known), asks for the path
// proposing `fileName` and saves ("保存Docx文件成功"). A failure shows "导出失败: …"; a cancel
// leaves nothing behind. True when saved.
QCoro::Task<bool> saveDocx(QString url, QString fileName);

} // namespace download_save
