// The amendment panel's controller: four modification boxes sent as one request to the streamed
// amendment endpoint on the chat engine, each progress message of the stream kept as the progress
// record (a headline, a step and its tasks), a failure headline on an "error" event, and at step 5
// "修改成功" and the report page's outline reload. The engine, the preview pane, pasted
// attachments, the start-up and the close are PanelChatController's. Registered by the panel's
// view in the Registry; the hosting route's end closes it (and aborts the amendment).
#pragma once

#include "components/chat_engine/panel_chat_controller.h"

#include "utils/json.h"
#include <QStringList>

class AmendmentChatViewController : public PanelChatController {
    Q_OBJECT
public:
    static constexpr int kBoxCount = 4;
    static constexpr int kBoxLimit = 500; // characters a box takes
    static constexpr int kFinishedStep = 5;

    explicit AmendmentChatViewController(QObject* parent = nullptr);

    QString reportId;
    QStringList textInputs; // the boxes' texts, in screen order
    QString mode = QStringLiteral("form"); // "form", then "step" once sent
    Json progress = initialProgress();
    bool isFailed = false;
    QString expertId = QStringLiteral("0");
    QString expertDesc;

    static Json initialProgress();
    int step() const;

    // The panel's start-up for the report: the history, the pane closed, the boxes emptied.
    void initState(const QString& project, const QString& report);
    // Whether any box holds more than blanks.
    bool oneTextsHaveValue() const;
    // A box's text changed (the footer re-evaluates its button).
    void textChange(int box, const QString& text);
    void initData();
    // Sends the boxes that hold more than blanks, untrimmed and in order, and empties them.
    void sendMsg();

protected:
    void takeProjectInfo(const ProjectInfoModal& record) override;
    // Also "thread_auto_write_report": the report's chapter end ends the busy state.
    void onBusMessage(const QString& name, const BusModel& message) override;

private:
    void onProgress(const Json& data);
    void onError(const QString& text);
    void finish();

    bool m_answerHasText = true; // the answer's text exists: the next progress message is taken
};
