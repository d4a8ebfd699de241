// The start-point page's controller: the form (target, background items, analysis frame), its
// loading by mode (new session, open session, report), the models offered, the template list
// with paging, the streamed analysis frame, saving as a template and "开始处理". Registered in the
// scope of the "个性化模块" dialog; closing it aborts a running generation.
#pragma once

#include "framework/controller.h"
#include "model/project/models.h"
#include "model/project/session_item_model.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"
#include "utils/http/request_options.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QPointer>
#include <chrono>

class StreamReply;
struct StreamEventQueue;

class StartPointController : public Controller {
    Q_OBJECT
public:
    static constexpr int kTemplatePageSize = 10;

    explicit StartPointController(BgItems::Settings settings = startPointSettings(), QObject* parent = nullptr);
    ~StartPointController() override;
    static BgItems::Settings startPointSettings();

    QString projectId;
    QString sessionId;
    QString reportId;
    QString currentModel;
    QList<Model> models;
    bool modelHover = false;
    QString target;
    QString analysis;
    QString templateName;
    Json modelParams{{"page", 1}, {"size", kTemplatePageSize}};
    Json modelRows = Json::array();
    Json selectedModel{{"id", ""}};
    bool listLoading = false;
    bool listEnded = false;
    SessionItemModel session;
    QString thinking;
    bool generating = false;
    HeaderList streamHeaders;
    // The pause after each block of a generation (tests shorten it).
    std::chrono::milliseconds blockPause{50};

    BgItems& bg() { return *m_bg; }
    const BgItems& bg() const { return *m_bg; }

    // Opening with the page's arguments: models (not waited for), reset, the form for the mode.
    void open(const QString& project, const QString& sessionIdArgument, const QString& reportIdArgument,
        const QString& model);
    QCoro::Task<void> getModels();
    void getPageData();
    QCoro::Task<void> getSessionInfo();
    QCoro::Task<void> getReportInfo();
    // Fills the form from a start-point record, in the order target, analysis, bg, stopping at
    // the first key missing or of another kind; true when all three were taken.
    bool fillFrom(const Json& record);

    // Templates: one page request at a time; a page shorter than the size ends the list.
    void clearModelList();
    QCoro::Task<bool> getModelList();
    // The next page, when the list has not ended and none is loading (the selection stays).
    void nextModelPage();
    void selectModel(const Json& row);
    void useCurModel();
    QCoro::Task<void> delModel(QString id);

    void modelChange(const QString& value);
    void modelHoverChange(bool hover);
    void resetForm();
    // "重置" and a template's "选择": the form's written content goes only when the user says so.
    QCoro::Task<void> resetAsked();
    QCoro::Task<bool> useCurModelAsked();
    void setTarget(const QString& text) { target = text; }
    void setAnalysis(const QString& text) { analysis = text; }

    // Frame generation ("AI辅助" then "确定"): a new one stops a running one.
    void analysisCreate();
    void streamChat(const HeaderList& headers, const Json& body);
    void stopGeneration();
    QCoro::Task<bool> saveToModel();
    QCoro::Task<bool> startAnalysis();
    // `flag` 1 saves a template, 0 starts; true when that succeeded.
    QCoro::Task<bool> addAndAnalysis(int flag);

    Json startPointRecord() const;

signals:
    // The page jumps its form to the end (after each generated block).
    void scrollToBottomRequested();

protected:
    void onClose() override;

private:
    // True when the form is empty or the user agrees to `question`.
    QCoro::Task<bool> mayReplaceForm(QString question);
    QCoro::Task<bool> startByMode(Json record);
    void handleFrameEvent(const Json& event);
    void drainFrameEvents();

    BgItems* m_bg;
    quint64 m_listGeneration = 0;
    QPointer<StreamReply> m_stream;
    std::unique_ptr<StreamEventQueue> m_frameEvents;
};
