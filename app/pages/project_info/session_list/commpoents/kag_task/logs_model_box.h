// The log dialog "日志" of one extraction job: a streamed request for the job's log whose every
// event replaces the steps of the timeline; "FINISH" is reported to the task list. The stream
// belongs to the dialog: closing aborts it.
#pragma once

#include "utils/http/request_options.h"

#include <QWidget>
#include <functional>

class KagLogTimeline;
class StreamReply;

class LogsModelBox : public QWidget {
    Q_OBJECT
public:
    using OnEvent = std::function<void(const QString& event)>;

    LogsModelBox(QString jobId, OnEvent onEvent, QWidget* parent = nullptr);

    static void open(const QString& jobId, OnEvent onEvent);

    KagLogTimeline* timeline() const { return m_timeline; }

signals:
    void closeRequested();

private:
    void getLogs();

    QString m_jobId;
    OnEvent m_onEvent;
    HeaderList m_headers;
    KagLogTimeline* m_timeline;
};
