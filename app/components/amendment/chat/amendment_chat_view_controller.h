// The amendment panel's controller: four modification boxes sent as one request to the streamed
// amendment endpoint on the chat engine, each progress message of the stream kept as the progress
// record (a headline, a step and its tasks), a failure headline on an "error" event, and at step 5
// "修改成功" and the report page's outline reload. Also the preview pane and pasted attachments.
// Registered by the panel's view in the Registry; the hosting route's end closes it (and aborts
// the amendment).
#pragma once

#include "components/chat_engine/attachment_pipeline.h"
#include "components/chat_engine/chat_engine.h"
#include "components/chat_engine/preview_controller.h"
#include "framework/controller.h"
#include "framework/subject.h"
#include "model/project/project_info_modal.h"

#include <QStringList>
#include <nlohmann/json.hpp>

class AmendmentChatViewController : public Controller {
    Q_OBJECT
public:
    static constexpr int kBoxCount = 4;
    static constexpr int kBoxLimit = 500; // characters a box takes
    static constexpr int kFinishedStep = 5;

    explicit AmendmentChatViewController(QObject* parent = nullptr);

    ChatEngine& engine() { return *m_engine; }
    PreviewController& preview() { return *m_preview; }
    AttachmentPipeline& attachments() { return *m_attachments; }

    QString projectId;
    QString reportId;
    QStringList textInputs; // the boxes' texts, in screen order
    QString mode = QStringLiteral("form"); // "form", then "step" once sent
    nlohmann::ordered_json progress = initialProgress();
    bool isFailed = false;
    ProjectInfoModal projectInfo;
    QString expertId = QStringLiteral("0");
    QString expertDesc;

    static nlohmann::ordered_json initialProgress();
    int step() const;

    // The panel's start-up for the report: the history, the pane closed, the boxes emptied.
    void initState(const QString& project, const QString& report);
    // Whether any box holds more than blanks.
    bool oneTextsHaveValue() const;
    // A box's text changed (the footer re-evaluates its button).
    void textChange(int box, const QString& text);
    void initData();
    void initModels();
    QCoro::Task<void> getReportChatList();
    QCoro::Task<bool> getProjectInfo();
    QCoro::Task<void> getExperts();
    // Sends the boxes that hold more than blanks, untrimmed and in order, and empties them.
    void sendMsg();

protected:
    void onInit() override;
    void onClose() override;

private:
    QCoro::Task<void> startUp();
    void onBusMessage(const QString& name, const QString& data);
    void onProgress(const nlohmann::ordered_json& data);
    void onError(const QString& text);
    void finish();

    ChatEngine* m_engine;
    PreviewController* m_preview;
    AttachmentPipeline* m_attachments;
    Subscription m_bus;
    bool m_answerHasText = true; // the answer's text exists: the next progress message is taken
};
