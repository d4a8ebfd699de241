// The reasoning steps of an answer, painted top to bottom and centred: boxes 200 px wide with a
// shaded header (state mark and title) over the sub-question, each followed by a 40 px connector.
#pragma once

#include "pages/project_info/session_list/commpoents/kag_chat/kag_marks.h"

#include "utils/json.h"
#include <QWidget>

class KagStepsFlow : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBoxWidth = 200;
    static constexpr int kConnector = 40;

    explicit KagStepsFlow(QWidget* parent = nullptr);

    // Replaces the steps (a list of step records); an unchanged list changes nothing.
    void setNodes(const Json& nodes);
    int stepCount() const { return int(m_steps.size()); }
    // The mark drawn for step `index`.
    kag_marks::Mark markOf(int index) const { return m_steps.at(size_t(index)).mark; }
    QString titleOf(int index) const { return m_steps.at(size_t(index)).title; }

    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    struct Step {
        kag_marks::Mark mark;
        QString title;
        QString question;
        int questionHeight;
    };
    int boxHeight(const Step& step) const;

    Json m_nodes;
    std::vector<Step> m_steps;
    KagTurnClock* m_clock;
};
