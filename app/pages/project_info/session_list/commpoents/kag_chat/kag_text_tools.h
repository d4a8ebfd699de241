// Saving a generated answer file as UTF-8 ".txt" where the user chooses ("保存text文件"; the name
// proposed is the question made a safe file name, "_", the time in milliseconds and ".txt").
#pragma once

#include <QString>

namespace kag_text_tools {

// The name the save dialog proposes for the file of `question` at `epochMs`.
QString proposedTxtName(const QString& question, qint64 epochMs);
// "内容为空" for an empty text; the save dialog; "保存文件成功" or "保存text文件失败: <why>".
// True when the file was written.
bool downloadFile(const QString& content, const QString& name);

} // namespace kag_text_tools
