// One row of the task list: the job's name, a green "日志" and a red delete icon; its creation
// time, "创建者:" and "任务状态:" with a blue "执行中" (status "RUNNING") or a green "已完成".
#pragma once

#include "utils/json.h"
#include <QWidget>

class KagTaskRow : public QWidget {
    Q_OBJECT
public:
    explicit KagTaskRow(const Json& job, QWidget* parent = nullptr);

    // "执行中" for the status "RUNNING", else "已完成".
    static QString statusLabel(const Json& job);

signals:
    void logRequested();
    void deleteRequested();
};
