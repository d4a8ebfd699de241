// The steps of a job's log as a painted vertical timeline: an indicator (a green check-circle for
// "FINISH", a turning arc for "RUNNING", a grey numbered badge for "WAITING", none otherwise), a
// connector down the left side (blue up to the last finished step, grey beyond, none after the
// last) and the step's name over its log text.
#pragma once

#include "utils/json.h"
#include <QColor>
#include <QWidget>

class KagTurnClock;

namespace kag_log {

// The position of the last step whose status is "FINISH"; 0 when none has it.
int lastFinishedPosition(const Json& steps);
// The connector under step `index` of `count`: transparent for the last, blue (#0984F9) up to
// `lastFinished`, grey beyond.
QColor connectorColour(int index, int count, int lastFinished);

} // namespace kag_log

class KagLogTimeline : public QWidget {
    Q_OBJECT
public:
    explicit KagLogTimeline(QWidget* parent = nullptr);

    // Replaces every step (a list of step records).
    void setSteps(const Json& steps);
    const Json& steps() const { return m_steps; }

    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    // The height of step `index` at `width`.
    int stepHeight(int index, int width) const;

    Json m_steps = Json::array();
    KagTurnClock* m_clock;
};
