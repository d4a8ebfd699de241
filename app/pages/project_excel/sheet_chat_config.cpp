/*
 * Builds the settings value with which a chat engine streams spreadsheet questions; its one
 * callback turns a request into the JSON body.
 */
#include "pages/project_excel/sheet_chat_config.h"

#include "components/chat_engine/chat_engine.h"

ChatEngineConfig sheetChatConfig()
{
    ChatEngineConfig config;
    config.storage = MessageStore::Storage::Sheet;
    config.transport = ChatEngineConfig::Transport::AlwaysStream;
    config.streamPath = QStringLiteral("/im-p/api/v1/project/excel/chat");
    // Captures nothing: project and session come from the engine handed in, so a body names the
    // conversation current when it is built.
    config.body = [](const ChatEngine& engine, const ChatRequest& request) {
        // Keys in the order the server reads them; the conversation is the engine's session.
        return Json{{"content", request.inp.toStdString()}, {"project_id", engine.projectId.toStdString()},
            {"excel_id", engine.sessionId.toStdString()}, {"model", kSheetChatModel},
            {"pid", request.pid.toStdString()}, {"path", request.path.toStdString()}};
    };
    config.checkParentIds = false;
    config.userMessageFillsAnswer = true;
    config.pieceEmptiesKey = "filepath";
    return config;
}
