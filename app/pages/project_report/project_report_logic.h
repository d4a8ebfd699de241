// The report page's controller (`ProjectReportLogic`): the outline (load, link, check, edit and
// save), the selected chapter and its saves, automatic writing, outline and writing-points
// generation, Word import and export, and the pane widths. Registered by type by the page, which
// it belongs to; its editor controller is registered under the tag "report".
#pragma once

#include "framework/controller.h"
#include "framework/subject.h"
#include "model/minio_pre_model.h"
#include "pages/project_report/report_tree.h"
#include "utils/upload/minio_upload_service.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>
#include <QPointer>
#include <functional>
#include <optional>

class DelayedWrite;
class MarkdownController;
class ReportChatLink;
class StreamReply;
struct BusModel;

class ProjectReportLogic : public Controller {
    Q_OBJECT
public:
    static constexpr auto kEditorTag = "report";
    static constexpr int kSaveDelayMs = 500;

    ProjectReportLogic();
    ~ProjectReportLogic() override;

    // Page state
    MarkdownController* editorController = nullptr;
    QString reportId;
    QString projectId;
    PaneWidths widths; // leftWidth / centerWidth / rightWidth
    bool leftHandleHover = false;
    bool rightHandleHover = false;
    bool leftHandleDragging = false;
    bool rightHandleDragging = false;
    double pulseBegin = 0.0;
    double pulseEnd = 0.8;

    // Outline
    ReportNodeList nodeList;
    ReportForest nodeTree;
    Json reportInfo = Json{{"title", ""}};
    ReportNodePtr menuNode = std::make_shared<ReportNode>();
    ReportNodePtr selectedNode = std::make_shared<ReportNode>();
    QStringList reportTaskIds;
    QString addNodeText; // the add dialog's field; never cleared
    QString editNodeText; // the rename dialog's field

    // Automatic writing
    bool isAutoWriting = false;
    bool canStopWrite = false;

    // Outline generation
    Json outlineForm = Json{{"autoFilter", false}, {"expert_id", ""}, {"title", ""}, {"require", ""}, {"important", ""},
        {"tp", "normal"}, {"openWP", false}, {"num", 5}};
    Json experts = Json::array(); // each with "value" and "label"
    QString expertId;
    Json expertPage = Json{{"page", 1}, {"page_size", 999999999}};
    QString wordCountText; // the "文章总字数" field
    bool ownOutlineOpen = false;
    QString outlineContent; // the own outline; empty selects AI generation
    Json knowledgeIds = Json::array();
    Json logList = Json::array();
    Json logActions = Json::array({Json{{"name", "重新生成"}, {"action", ""}}});
    bool isAnswering = false;
    bool isThinking = false;
    bool isStreaming = false;
    bool userScrolled = false;
    bool isWritingPoints = false;

    // Import
    MinioPreModel uploadForm;

    // Start-up and tree
    QCoro::Task<void> reportDataInit();
    // `showLoading` false keeps a notice on screen (the reload after a refused save).
    QCoro::Task<void> getReportTree(bool showLoading = true);
    void relink();
    void updateCheckedIds();
    // The node edits on `menuNode`; true when the outline was saved (the dialog then closes).
    QCoro::Task<bool> addReportNode();
    QCoro::Task<bool> editReportNode();
    QCoro::Task<bool> editReportNodePrompt(QString text);
    QCoro::Task<bool> delReportNode();
    // Posts the whole outline; saves run one at a time and the newest outline wins.
    QCoro::Task<bool> updateReport();

    // Pane widths and handles
    void layoutWidths(double available);
    void leftWidthOC(double available);
    void centerWidthOC(double available);
    void leftWidthChange(double outline, double editor);
    void rightWidthChange(double editor, double chat);
    void panLeftHandller(bool flag);
    void panRightHandller(bool flag);
    void changeLeftHandller(bool flag);
    void changeRightHandller(bool flag);
    void changeAnimation();

    // Chapters
    void nodeClick(ReportNodePtr node);
    void nodeClick(ReportNode* node);
    void setBgColor(const Json& pieces);
    QCoro::Task<void> insertEditor(QString text);
    void doUpdateReportTask();
    QCoro::Task<bool> updateReportTask(QString id, QString answer, QString source);
    // Writes back an edit the editor has not reported yet and sends every chapter save still
    // waiting for its quiet time.
    void saveEditsNow();
    // True when none of the chapters with these ids (all chapters when none are given) has text,
    // or when the user confirms `question`.
    QCoro::Task<bool> mayOverwrite(QStringList ids, QString question);

    // Automatic writing
    QCoro::Task<void> autoWrite();
    QCoro::Task<void> stopWrite();

    // Outline generation
    void titleChange(const QString& text);
    void requireChange(const QString& text);
    void numChange(const QString& text);
    void expertChange(const QString& id);
    void isOpenWPChange(bool flag);
    void isAutoFilterChange(bool flag);
    void myselfOutlinesSubmitBoxChange(bool flag);
    void projectPKgIdsChange(const Json& ids);
    QCoro::Task<void> getOutlineExperts();
    QCoro::Task<void> getReportLog();
    QCoro::Task<void> sendMsgOutline();
    void streamChat(Json body);
    void outlineViewScrollToBottom();
    QCoro::Task<bool> openAutoFilter(QString title);

    // Writing points
    QCoro::Task<void> createWritePoint(Json form);
    void streamChatWritePoint(Json body);

    // Import and export
    QCoro::Task<void> uploadReport();
    QCoro::Task<void> dealUploadReport(QString path);
    QCoro::Task<bool> exportReport();

    // The seams of the overlays (tests answer them): the filter's confirmation with its picker,
    // the import's "该文章存在大纲" question and the question before written chapters are replaced.
    std::function<QCoro::Task<bool>(ProjectReportLogic&)> showOverlayDialog;
    std::function<QCoro::Task<bool>()> showOverlayDialogUploadReport;
    std::function<QCoro::Task<bool>(QString)> askOverwrite;

    ReportChatLink* chat() const;
    bool outlineEmpty() const { return nodeTree.empty(); }

signals:
    // The outline log should scroll to its end (unless the user scrolled).
    void logScrollRequested();
    // The writing-points stream ended: its form closes.
    void writePointsFinished();

protected:
    void onInit() override;
    void onClose() override;

private:
    void onBus(const BusModel& message);
    void applyAutoWriteEvent(const Json& data);
    void setSelected(ReportNodePtr node);
    ReportNodePtr sharedNode(const ReportNode* node) const;
    void applyOutlineEvent(const Json& event);
    void failLastLogItem(const QString& text);
    void endOutlineStream();
    Json& lastLogContent();
    DelayedWrite& saveTimer(const QString& id);
    // Loads a chapter's text into the editor; loading is no edit.
    void showInEditor(const QString& markdown);
    // The server wrote the chapter: saves of older text are dropped.
    void chapterWritten(const QString& id);

    Subscription m_eventBusExample;
    MinioUploadService m_uploadService;
    QHash<QString, DelayedWrite*> m_saveTimers; // one per chapter
    // The editor's text as last loaded or written back (none while a replay is pending); only
    // a text that differs is an edit.
    std::optional<QString> m_editorShown = QString();
    bool m_editorBehind = false; // the server wrote the chapter shown since it was loaded
    int m_chapterSavesUnderWay = 0;
    int m_replayToken = 0;
    QPointer<StreamReply> m_outlineStream;
    QPointer<StreamReply> m_pointsStream;
    QString m_collectedThink;
    // Outline saves: editions asked for, the edition the last finished save carried.
    quint64 m_outlineEdition = 0;
    quint64 m_savedEdition = 0;
    bool m_outlineSaving = false;
    bool m_lastSaveOk = false;
    int m_treeLoads = 0;

signals:
    void outlineSaved();
    void chapterSavesSettled(); // no chapter save is under way any more
};
