// The amendment panel's progress ("StepBox"): the record's headline over a line of its tasks, each
// done, running, failed or still to come by its number against the record's step, with its status
// line, its edit points (from the task's `list` JSON text) and the chapters it handled (the
// second task's suggestions, the others' answers) in texts folded to three lines. Rebuilt from
// the record at each progress message; owned by the panel's body.
#pragma once

#include "utils/json_qt.h"

#include <QWidget>

class QLabel;
class QPushButton;

namespace amendment_progress {

enum class TaskState { Done, Running, Failed, ToCome };

// The state of task `n` (from 1) at `step`.
TaskState taskState(int n, int step, bool failed);
// The line under task `n`: green when done, #EEEEEE otherwise, transparent for the fourth.
QString lineColour(int n, TaskState state);
// The edit points of a task's `list` text; none when it is absent, no JSON or no array.
Json editPoints(const Json& task);
// The text shown under a chapter of task `n`: `suggestion` in the second task, else `answer`.
QString chapterText(int n, const Json& chapter);

} // namespace amendment_progress

// A text of at most three lines, else folded with "更多" (and "收起" once unfolded).
class ExpandableText : public QWidget {
    Q_OBJECT
public:
    explicit ExpandableText(const QString& text, QWidget* parent = nullptr);

    bool isFolded() const { return m_folded; }
    bool canFold() const;

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();

    QString m_text;
    bool m_folded = true;
    QLabel* m_label;
    QPushButton* m_toggle;
};

class AmendmentProgressView : public QWidget {
    Q_OBJECT
public:
    AmendmentProgressView(const Json& progress, bool failed, QWidget* parent = nullptr);
};
