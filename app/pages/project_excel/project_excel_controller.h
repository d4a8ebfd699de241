// The spreadsheet assistant of one project: its conversations, the current one, and that
// conversation's chat on a ChatEngine with the spreadsheet settings; exports an answer's
// spreadsheet. Lives while "/project_excel" is on the stack (ProjectExcelBinding).
#pragma once

#include "framework/controller.h"
#include "framework/rx.h"

#include "utils/json.h"
#include <QCoroTask>

class ChatEngine;

class ProjectExcelController : public Controller {
    Q_OBJECT
public:
    explicit ProjectExcelController(QObject* parent = nullptr);

    QString projectId;
    // The project's conversations in server order: maps with "id", "name" and "create_time".
    RxList<Json> conversations;
    // The current conversation's id; empty when none is chosen.
    Rx<QString> excelId;

    // The current conversation's chat: messages, composer input and the running reply.
    ChatEngine& engine() const { return *m_engine; }

    QCoro::Task<void> fetchConversations();
    // Makes `id` current and loads its messages (the greeting when it has none).
    QCoro::Task<void> switchConversation(QString id);
    QCoro::Task<void> createNewConversation();
    QCoro::Task<void> deleteConversation(QString id);
    QCoro::Task<void> editConversationName(QString id, QString name);
    // Sends the input; the first send of a project without a conversation creates one.
    QCoro::Task<void> sendMsg();
    // Exports the spreadsheet of the answer at `index` and saves it where the user chooses.
    QCoro::Task<void> downloadMessage(int index);

protected:
    void onInit() override;

private:
    void setCurrent(const QString& id);

    ChatEngine* m_engine;
    quint64 m_switchSerial = 0; // only the newest switch fills the list
};
