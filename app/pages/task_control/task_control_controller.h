// One member's tasks in one project: the member's line, the project (its owner may delete), the
// task list with its paging, and the add and delay forms with their requests. Lives while the
// route "/task_control" is on the stack; every view and sheet of the page uses the one instance.
#pragma once

#include "components/load_more/load_more_list.h"
#include "framework/controller.h"
#include "model/project/project_info_modal.h"
#include "model/task_form_models.h"
#include "model/task_models.h"
#include "model/user_token_model.h"

#include <QCoroTask>

class TaskControlController : public Controller {
    Q_OBJECT
public:
    static inline const QString kPopupId = QStringLiteral("popup");
    static inline const QString kPopupDelayId = QStringLiteral("popup_delay");
    static constexpr int kPageSize = 999;
    // The route names of the add and delay sheets and of the detail dialog.
    static inline const QString kAddSheetName = QStringLiteral("task_add_sheet");
    static inline const QString kDelaySheetName = QStringLiteral("task_delay_sheet");
    static inline const QString kDetailDialogName = QStringLiteral("task_detail");

    explicit TaskControlController(QObject* parent = nullptr);

    QString projectId;
    QString userId;
    QString userName;
    QString type; // "look": view only
    QString memberInfo; // open, dept and post of the member, joined
    LoadMoreState loadState = LoadMoreState::Idle;
    TaskModal taskModal;
    Json query{{"page", 1}, {"size", kPageSize}};
    ProjectInfoModal projectInfo;
    UserTokenModel token;
    FormDataModel formData;
    Json formParams = Json::object();
    FormDataDelayModel delayFormData;
    Json delayParams = Json::object();

    bool isReadOnly() const { return type == QLatin1String("look"); }
    // The signed-in user owns the project (no login or no project: nobody does).
    bool isOwner() const;
    // "没有更多" shows only once a whole page was listed.
    bool fullPage() const { return taskModal.data.size() >= query.value("size", kPageSize); }

    // Reloads the member's line, the project and the list from page 1.
    QCoro::Task<void> init();
    QCoro::Task<void> initGetList();
    // Page 1 replaces the rows, a later page is appended.
    QCoro::Task<void> getList();
    QCoro::Task<void> onLoading();
    QCoro::Task<void> onRefresh() { return initGetList(); }

    QString getStatus(qint64 status, const QString& startTime) const;
    static QString formatDate(const QString& dateTime);

    // Asks "确定删除该任务吗？"; "确定" closes it (and the detail dialog when the delete came from
    // there), deletes and reloads.
    QCoro::Task<void> deleteTask(QString id, bool fromDetail = false);
    // Opens the completion dialog for the task.
    void completeTask(const QString& id);
    // Sends the completion with `extra`; on success shows "操作成功" and reloads. True when done.
    QCoro::Task<bool> sendCompletion(QString id, QString extra);

    // The add sheet's fields: a text change is stored at once, a date clears its mark and redraws.
    void setName(const QString& name);
    void setDescription(const QString& description);
    void setStartTime(const QString& date);
    void setEndTime(const QString& date);
    bool validateForm();
    // Adds the task; the sheet closes with true on success. Nothing while a submit runs.
    QCoro::Task<void> submitForm();
    void resetForm();

    void setDelayDate(const QString& date);
    void setDelayReason(const QString& reason);
    bool validateDelayForm();
    // Delays the task; the sheet closes with true on success. Nothing while a submit runs.
    QCoro::Task<void> delayTask(QString id);
    void resetDelayForm();

    bool isSubmitting() const { return m_submitting; }

protected:
    void onInit() override;

private:
    // A request's answer, false when it failed below the envelope (the client showed it).
    static QCoro::Task<bool> succeeded(QCoro::Task<bool> request);
    void setSubmitting(bool submitting);

    quint64 m_generation = 0; // raised by every reload; answers of older loads are dropped
    bool m_loadingMore = false;
    bool m_submitting = false;
};
