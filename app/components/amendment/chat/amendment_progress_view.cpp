/*
 * Draws one progress record as a column of widgets: a headline, then a row per task with a mark
 * and line on the left and its texts on the right. AmendmentProgressView does this once, in its
 * constructor, and has no setter, so a new record needs a new view. A task's number against the
 * record's step gives its TaskState, which picks the mark and the line's colour. Longer texts go
 * into ExpandableText, which measures itself at its current width and decides whether to offer
 * folding. The JSON is checked for its type at each level, so a missing or odd value leaves a text
 * empty or a part out.
 */
#include "components/amendment/chat/amendment_progress_view.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QResizeEvent>
#include <QTextLayout>
#include <QVBoxLayout>

namespace {

constexpr int kFoldedLines = 3;

// Strings come back without quotes, other values as their JSON text, and a missing or null value
// as an empty string, so callers can put the result straight into a label.
QString progressText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    if (it == map.end() || it->is_null())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

// Anything but a number counts as step 0, which puts every task still to come. A fraction is cut
// off, so 2.0 and 2.7 both give 2.
int progressStep(const Json& progress)
{
    const auto it = progress.is_object() ? progress.find("step") : progress.end();
    return it != progress.end() && it->is_number() ? int(it->get<double>()) : 0;
}

QLabel* progressLabel(const QString& text, const QString& style, QWidget* parent)
{
    auto* label = plainLabel(text, parent);
    label->setWordWrap(true);
    label->setStyleSheet(style);
    return label;
}

// The headline is used for a failed task alone, as the tooltip of its "!" mark. The 9 px radius is
// half of the fixed 18 px size, which makes the filled marks round; change the two together.
QWidget* progressIndicator(amendment_progress::TaskState state, const QString& headline, QWidget* parent)
{
    using amendment_progress::TaskState;
    auto* mark = new PlainLabel(parent);
    mark->setFixedSize(18, 18);
    mark->setAlignment(Qt::AlignCenter);
    switch (state) {
    case TaskState::Done:
        mark->setObjectName(QStringLiteral("taskDone"));
        mark->setText(QStringLiteral("✓"));
        mark->setStyleSheet(QStringLiteral("background: #00B42A; color: white; border-radius: 9px;"));
        break;
    case TaskState::Running:
        mark->setObjectName(QStringLiteral("taskRunning"));
        mark->setText(QStringLiteral("◌"));
        mark->setStyleSheet(QStringLiteral("color: #257CFF; font-weight: bold;"));
        break;
    case TaskState::Failed:
        mark->setObjectName(QStringLiteral("taskFailed"));
        mark->setText(QStringLiteral("!"));
        mark->setToolTip(plainToolTip(headline));
        mark->setStyleSheet(QStringLiteral("background: #F53F3F; color: white; border-radius: 9px;"));
        break;
    case TaskState::ToCome:
        mark->setObjectName(QStringLiteral("taskToCome"));
        mark->setStyleSheet(QStringLiteral("background: #C9CDD4; border-radius: 9px;"));
        break;
    }
    return mark;
}

} // namespace

namespace amendment_progress {

// At step 3, tasks 1 and 2 are done, task 3 is running or failed, and task 4 is to come. The
// failed flag matters only for the task whose number equals the step: at step 5 four tasks are
// done whatever the flag says, and at step 0 none shows a failure.
TaskState taskState(int n, int step, bool failed)
{
    if (n < step)
        return TaskState::Done;
    if (n == step)
        return failed ? TaskState::Failed : TaskState::Running;
    return TaskState::ToCome;
}

QString lineColour(int n, TaskState state)
{
    // The number 4 is fixed and does not follow the length of task_list. The line is made
    // transparent rather than left out, so the row keeps the same layout as the others.
    if (n == 4)
        return QStringLiteral("transparent");
    return state == TaskState::Done ? QStringLiteral("#00B42A") : QStringLiteral("#EEEEEE");
}

Json editPoints(const Json& task)
{
    // The list is JSON text inside the JSON record, so it is parsed a second time here. A list
    // that is already an array is not taken and gives no edit points.
    const auto it = task.is_object() ? task.find("list") : task.end();
    if (it == task.end() || !it->is_string())
        return Json::array();
    const auto points = tryParseOutsideJson(it->get<std::string>());
    return points && points->is_array() ? *points : Json::array();
}

QString chapterText(int n, const Json& chapter)
{
    return progressText(chapter, n == 2 ? "suggestion" : "answer");
}

} // namespace amendment_progress

// The full text is kept in m_text and the label starts empty; the closing refresh() fills it and
// sets the toggle, so it has to come after both widgets are set up.
ExpandableText::ExpandableText(const QString& text, QWidget* parent)
    : QWidget(parent)
    , m_text(text)
    , m_label(plainLabel(QString(), this))
    , m_toggle(new QPushButton(this))
{
    setObjectName(QStringLiteral("expandableText"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_label->setWordWrap(true);
    m_label->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_toggle->setFlat(true);
    m_toggle->setCursor(Qt::PointingHandCursor);
    m_toggle->setStyleSheet(QStringLiteral("color: #0984F9; border: none;"));
    column->addWidget(m_label);
    column->addWidget(m_toggle, 0, Qt::AlignRight);
    connect(m_toggle, &QPushButton::clicked, this, [this] {
        m_folded = !m_folded;
        refresh();
    });
    refresh();
}

// Tells whether the text needs more than three lines at the label's width, by laying it out
// without drawing it. The loop stops at the fourth line, so a very long text costs no more than a
// short one to judge.
bool ExpandableText::canFold() const
{
    // Before the first layout the label's width says little about the final one, so at least 100
    // px is assumed; resizeEvent measures again once the width changes.
    const int width = std::max(100, m_label->width());
    QTextLayout layout(m_text, m_label->font());
    layout.beginLayout();
    int lines = 0;
    for (QTextLine line = layout.createLine(); line.isValid(); line = layout.createLine()) {
        line.setLineWidth(width);
        if (++lines > kFoldedLines)
            break;
    }
    layout.endLayout();
    // QTextLayout does not start a new line at "\n", so line breaks are counted apart:
    // "a\nb\nc\nd" may fit one laid-out line, but its three breaks make four lines on screen.
    return lines > kFoldedLines || m_text.count(u'\n') >= kFoldedLines;
}

void ExpandableText::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // refresh() can change the label's height and so cause another resize; reacting to the width
    // alone keeps that from measuring the text again.
    if (event->oldSize().width() != event->size().width())
        refresh();
}

void ExpandableText::refresh()
{
    const bool foldable = canFold();
    m_toggle->setVisible(foldable);
    m_toggle->setText(m_folded ? QStringLiteral("更多") : QStringLiteral("收起"));
    m_label->setText(m_text);
    // Folding clips the label and does not shorten its text: with a line spacing of 20 px the
    // limit is 60 px. QWIDGETSIZE_MAX is Qt's default maximum and lifts the limit again.
    m_label->setMaximumHeight(
        foldable && m_folded ? m_label->fontMetrics().lineSpacing() * kFoldedLines : QWIDGETSIZE_MAX);
}

AmendmentProgressView::AmendmentProgressView(const Json& progress, bool failed, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("StepBox"));
    auto* column = new QVBoxLayout(this);
    const QString headline = progressText(progress, "title");
    auto* title = progressLabel(headline, QStringLiteral("font-weight: bold; font-size: 16px;"), this);
    title->setObjectName(QStringLiteral("progressTitle"));
    column->addWidget(title);
    const int step = progressStep(progress);
    // value() throws on anything but an object, hence the check. It can still return a task_list
    // of another type, which the loop below replaces with an empty array.
    const auto tasks = progress.is_object() ? progress.value("task_list", Json::array()) : Json::array();
    int n = 0;
    for (const Json& task : tasks.is_array() ? tasks : Json::array()) {
        ++n;
        const auto state = amendment_progress::taskState(n, step, failed);
        auto* row = new QWidget(this);
        row->setObjectName(QStringLiteral("task%1").arg(n));
        auto* line = new QHBoxLayout(row);
        auto* rail = new QVBoxLayout;
        rail->addWidget(progressIndicator(state, headline, row), 0, Qt::AlignHCenter);
        auto* bar = new QWidget(row);
        bar->setObjectName(QStringLiteral("taskLine"));
        bar->setFixedWidth(1);
        bar->setAttribute(Qt::WA_StyledBackground);
        bar->setStyleSheet(QStringLiteral("background: %1;").arg(amendment_progress::lineColour(n, state)));
        // The stretch lets the line fill the height left under the mark, so it grows with the
        // texts beside it.
        rail->addWidget(bar, 1, Qt::AlignHCenter);
        line->addLayout(rail);
        auto* content = new QVBoxLayout;
        content->addWidget(progressLabel(progressText(task, "title"), QStringLiteral("font-weight: bold;"), row));
        content->addWidget(progressLabel(progressText(task, "status_desc"),
            QStringLiteral("color: %1;").arg(currentTheme().secondaryTextColor.name()), row));
        int k = 0;
        for (const Json& point : amendment_progress::editPoints(task)) {
            // Counted before the check for requirements, so a point without them still uses up its
            // number: if the second of three has none, the headings read 修改点1 and 修改点3.
            ++k;
            const Json info = point.is_object() ? point.value("info", Json()) : Json();
            if (info.is_object() && info.contains("requirements"))
                content->addWidget(
                    progressLabel(QStringLiteral("修改点%1：%2").arg(k).arg(progressText(info, "requirements")),
                        QStringLiteral("font-weight: bold;"), row));
            const Json details = point.is_object() ? point.value("details", Json()) : Json();
            for (const Json& detail : details.is_array() ? details : Json::array()) {
                content->addWidget(
                    progressLabel(progressText(detail, "name"), QStringLiteral("font-weight: bold;"), row));
                // The heading's own line break counts towards folding, so a suggestion of three
                // lines already makes three breaks and gets the toggle.
                content->addWidget(
                    new ExpandableText(QStringLiteral("修改建议：\n") + progressText(detail, "suggestion"), row));
            }
        }
        const Json checked = task.is_object() ? task.value("checked", Json()) : Json();
        for (const Json& chapter : checked.is_array() ? checked : Json::array()) {
            content->addWidget(progressLabel(
                QStringLiteral("章节：") + progressText(chapter, "name"), QStringLiteral("font-weight: bold;"), row));
            // The task's number goes along because it decides which key of the chapter is read.
            content->addWidget(new ExpandableText(amendment_progress::chapterText(n, chapter), row));
        }
        line->addLayout(content, 1);
        column->addWidget(row);
    }
    column->addStretch();
}
