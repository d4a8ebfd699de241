// The AI reminders of a project seen from one member: the member's line, the reminders (999 a
// page; a pull-up beyond them loads and appends the next page) and deleting one after a
// confirmation. Lives while the route "/ai_notice" is open.
#pragma once

#include "components/load_more/load_more_list.h"
#include "framework/controller.h"
#include "model/assistant_models.h"

#include <QCoroTask>

class AiNoticeController : public Controller {
    Q_OBJECT
public:
    static constexpr int kPageSize = 999;

    QString projectId;
    QString userId;
    QString userName;
    QString userInfo;
    TaskClockModal taskClocks;
    LoadMoreState loadState = LoadMoreState::Idle;

    QCoro::Task<void> init();
    QCoro::Task<void> initGetList();
    // Loads the page after the last one loaded (the first after initGetList) and merges it.
    QCoro::Task<void> getList();
    // Pull-up: the next page while fewer reminders are shown than the server counts.
    QCoro::Task<void> onLoading();
    QCoro::Task<void> deleteItem(QString id, int index);

    // "2025-01-07 09:30:00" -> "2025-01-07"; "" stays ""; a text that is no date-time stays as it is.
    static QString formatDate(const QString& text);

protected:
    void onInit() override;

private:
    // getList, then an idle footer unless the load failed.
    QCoro::Task<void> loadNextPage();

    int m_page = 0;
};
