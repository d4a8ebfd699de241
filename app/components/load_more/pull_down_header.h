// The pull-down of a list that loads older rows at its top: a wheel turn upwards while the list
// shows its top (when enabled) runs the refresh; a 60 px header says "加载中...", then "加载完成"
// (or "加载失败" when the refresh threw) for 600 ms. Owned by the list's page.
#pragma once

#include "framework/plain_label.h"

#include <QCoroTask>
#include <functional>

class QAbstractScrollArea;

class PullDownHeader : public PlainLabel {
    Q_OBJECT
public:
    static constexpr int kResultMs = 600;

    PullDownHeader(QAbstractScrollArea* list, std::function<QCoro::Task<void>()> refresh, QWidget* parent = nullptr);

    void setEnabledPull(bool enabled) { m_enabled = enabled; }
    bool isEnabledPull() const { return m_enabled; }
    // What a pull does (also run by the wheel).
    QCoro::Task<void> pull();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QAbstractScrollArea* m_list;
    std::function<QCoro::Task<void>()> m_refresh;
    bool m_enabled = true;
    bool m_busy = false;
};
