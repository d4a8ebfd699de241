// The report page's two confirmation overlays over the whole window (a 40 % black veil with a
// white box): the knowledge filter's "系统提示" with the knowledge picker and "开始撰写", and the
// import's question before an outline is replaced; and the question before written chapters are
// written over.
#pragma once

#include <QCoroTask>
#include <QWidget>

class ProjectReportLogic;

// The veil and its box; answers once (closing or destroying it answers false).
class ReportConfirmOverlay : public QWidget {
    Q_OBJECT
public:
    ReportConfirmOverlay(QWidget* window, QSize boxSize);
    ~ReportConfirmOverlay() override;

    QWidget* box() const { return m_box; }
    void answer(bool confirmed);

signals:
    void answered(bool confirmed);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* m_box = nullptr;
    bool m_answered = false;
};

namespace report_overlays {

// "系统提示" with the picker preset to `logic.knowledgeIds`; its ticks go to projectPKgIdsChange.
// True on "开始撰写", false on the close button. True when there is no window to show it on.
QCoro::Task<bool> showFilterConfirm(ProjectReportLogic& logic);
// "该文章存在大纲，继续则回删除原有大纲内容，确认继续？": true on "确认".
QCoro::Task<bool> showImportConfirm();
// `what` goes, followed by "确认继续？" in bold: true on "确认", false on "取消".
QCoro::Task<bool> confirmOverwrite(QString what);

} // namespace report_overlays
