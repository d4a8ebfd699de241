// The project AI assistant: the project's stored assistant conversation (20 a page, older pages by
// pull-down), the user's input and the assistant task's event stream ("data: " lines) whose pieces
// grow the answers. Lives while the route "/ai_assist" is open; its stream and bus subscription
// end with it.
#pragma once

#include "framework/controller.h"
#include "framework/rx.h"
#include "framework/subject.h"
#include "model/assistant_models.h"
#include "utils/http/request_options.h"

#include <QCoroTask>
#include <QPointer>
#include <QScrollBar>

class StreamReply;

class AiAssistController : public Controller {
    Q_OBJECT
public:
    // A quick item: its icon, the title on its chip and the content it sends.
    struct BottomItem {
        QString icon;
        QString title;
        QString content;
    };

    static constexpr const char* kStreamPath = "/im-p/api/v1/project_ai/stream";
    // A question asked here until the server's list has it ("0" is the answer's placeholder).
    static inline const QString kQuestionId = QStringLiteral("1");

    AiAssistController();

    QString projectId;
    QString title;
    QString type;
    QString taskId;
    bool isLoading = false;
    Rx<bool> hasMore{true};
    ProjectAiModal messages;
    int page = 1;
    int size = 20;
    const QList<BottomItem> bottomItems;
    Rx<QString> input;
    // How long a pull-down waits for the list to lay out the older page.
    int layoutWaitMs = 100;

    bool isLook() const { return type == QLatin1String("look"); }
    // The list the controller scrolls (set by the page).
    void attachList(QScrollBar* list) { m_list = list; }

    QCoro::Task<void> init();
    QCoro::Task<void> initGetList();
    QCoro::Task<void> getList();
    // Pull-down: the next older page, keeping the message under the user's eye in place.
    QCoro::Task<void> onRefresh();
    void streamChat(const HeaderList& headers, const Json& data);
    QCoro::Task<void> sendMsg();
    // Asks the failed question at `index` again, at the end of the list.
    QCoro::Task<void> resend(int index);
    void onItemTap(const QString& content);
    void scrollToBottom();

    // One decoded event of the stream.
    void handleEvent(const Json& event);

signals:
    void focusReleased();
    // `piece` was appended to the answer at `index`: the list grows that row alone, so a piece
    // costs what it adds (a piece that starts an answer refreshes "counter").
    void answerGrew(int index, const QString& piece);

protected:
    void onInit() override;
    void onClose() override;

private:
    void applyPiece(const Json& event);
    // Shows `text` as the next question and sends it; a failed send leaves it marked unsent. It
    // is kept in the local store of the account until the server took it.
    QCoro::Task<void> ask(QString text);
    QString unsentKey() const;
    // The questions kept for this project that `history` (the newest page) does not hold.
    QList<ProjectAiDatum> keptQuestions(const QList<ProjectAiDatum>& history) const;
    // The answer on its way, or the placeholder waiting for one, keeps what came, marked cut.
    void cutAnswer(const QString& reason);
    QCoro::Task<void> onTimeout();
    QCoro::Task<void> onNoCredit();
    void dropStream();

    StreamReply* m_stream = nullptr;
    bool m_streamOpened = false;
    // The answer the stream's pieces grow until the assistant ends it, or empty.
    QString m_answering;
    Subscription m_bus;
    QPointer<QScrollBar> m_list;
    std::function<void()> m_throttledScroll;
};
