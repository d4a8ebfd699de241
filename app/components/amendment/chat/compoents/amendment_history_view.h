// The amendment runs of one report: a header ("HeaderBox": the violet badge, "修改历史", a close
// button, a rule), then the body ("BodyBox"): a spinner over "加载中..." while the log loads, then
// per run "时间：" and its time over a violet card of its texts ("修改意见1： …", line breaks
// removed), in the theme's secondary colour at each build. Loads once when made; a refusal shows
// the server's message. Shown in a dialog from the amendment panel's header.
#pragma once

#include "utils/json_qt.h"

#include <QCoroTask>
#include <QWidget>

class QVBoxLayout;

class AmendmentHistoryView : public QWidget {
    Q_OBJECT
public:
    AmendmentHistoryView(QString projectId, QString reportId, QWidget* parent = nullptr);

    bool isLoading() const { return m_isLoading; }
    const Json& historyList() const { return m_historyList; }
    // The lines of a run's card.
    static QStringList inputLines(const Json& run);

signals:
    void loaded();

private:
    QCoro::Task<void> getHistory();
    void rebuild();

    QString m_projectId;
    QString m_reportId;
    bool m_isLoading = false;
    Json m_historyList = Json::array();
    QWidget* m_body;
    QVBoxLayout* m_list;
};
