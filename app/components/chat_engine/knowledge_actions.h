// The knowledge actions of a chat: renaming the session, adding a text or the preview's code to
// the project's knowledge layers (1 "核心知识层" is active at once, 2 and 3 are not), and adding a
// text to the material list as an IM text message. Each shows its own notices.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QPointer>
#include <QString>
#include <optional>

class ChatEngine;

namespace knowledge_actions {

// How a panel sends a material's `active` flag.
enum class ActiveFlag { Boolean, Integer };

// The name of a text material: its first 8 characters (never half a character) and ".txt".
QString materialName(const QString& text);
// The extension of a code type: the part after its last "-" ("mermaid" of "language-mermaid").
QString codeExtension(const QString& type);

// Sends the first 15 characters of `name` (whole with mode "all"); true when the server took it.
QCoro::Task<bool> updateSessionName(QString sessionId, QString name, QString mode);
// Stores `text` as a text material at `level`; the new material record when the server took it
// (after the toast "添加成功" and the bus event "addKgByContent"), nothing otherwise.
QCoro::Task<std::optional<Json>> createProjectMaterialByContent(
    QString projectId, QString text, int level, ActiveFlag active = ActiveFlag::Boolean);
// Adds the preview's code record at `level`; true on success.
QCoro::Task<bool> addContentToKg(
    QString projectId, Json sandboxData, int level, ActiveFlag active = ActiveFlag::Boolean);
// Adds `text` to the project's material list as an IM text message; true on success.
QCoro::Task<bool> onTapKgMenu(QString projectId, QString text);
// Reloads the material usage of the engine's project into its `materialUsage` (the figures a
// send's context-length warning reads).
QCoro::Task<void> getProjectMaterialUsed(QPointer<ChatEngine> engine);

} // namespace knowledge_actions
