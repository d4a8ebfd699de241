/*
 * Builds one row of the task list from a job record. The record is read only during construction
 * and not kept, so a changed status or theme needs a new row. Clicks leave as signals without
 * arguments, which means the owner has to bind the job's id when it connects them.
 */
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_row.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "components/common/flow_layout.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Text of one field of the job. A record that is not an object is replaced by null before the
// lookup, since value() would throw on it.
QString kagJobText(const Json& job, const char* key)
{
    return kag_grants::textOf(job.is_object() ? job.value(key, Json()) : Json());
}

// The label and the colour of the dot both depend on this test, so they cannot disagree. The
// comparison is exact and case-sensitive.
bool kagJobRunning(const Json& job)
{
    return kagJobText(job, "status") == QLatin1String("RUNNING");
}

} // namespace

// A missing status, or one such as "WAITING", also reads as finished.
QString KagTaskRow::statusLabel(const Json& job)
{
    return kagJobRunning(job) ? QStringLiteral("执行中") : QStringLiteral("已完成");
}

KagTaskRow::KagTaskRow(const Json& job, QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("kagTaskRow"));
    const ThemeData& theme = currentTheme();
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 10, 12, 10);
    column->setSpacing(6);
    auto* first = new QHBoxLayout;
    auto* name = new ElidedLabel(kagJobText(job, "jobName"), this);
    name->setObjectName(QStringLiteral("kagJobName"));
    QFont nameFont = name->font();
    nameFont.setPixelSize(15);
    nameFont.setBold(true);
    name->setFont(nameFont);
    first->addWidget(name);
    auto* log = new QPushButton(QStringLiteral("日志"), this);
    log->setObjectName(QStringLiteral("kagJobLog"));
    log->setCursor(Qt::PointingHandCursor);
    log->setStyleSheet(QStringLiteral("QPushButton{background:#2E7D32;color:white;border:none;border-radius:4px;"
                                      "padding:2px 10px;font-size:12px;}"));
    first->addWidget(log);
    // Takes up the spare width, which keeps the log button beside the name and pushes the delete
    // icon to the right edge.
    first->addStretch(1);
    auto* remove
        = new QPushButton(LineIcons::icon(LineIcons::Kind::Delete, QColor(0xF0, 0x41, 0x41), 16), QString(), this);
    remove->setObjectName(QStringLiteral("kagJobDelete"));
    remove->setFlat(true);
    remove->setFixedSize(22, 22);
    first->addWidget(remove);
    column->addLayout(first);

    // The facts wrap onto more lines on a narrow list; the status keeps its caption and dot.
    auto* second = new FlowLayout(nullptr, 16, 4);
    // name() yields the form #rrggbb, so any alpha of the hint colour is lost here.
    const QString hint = QStringLiteral("color: %1; font-size: 12px;").arg(theme.hintColor.name());
    // The creation time is shown as the record gives it, without parsing or conversion.
    for (const QString& text :
        {kagJobText(job, "gmtCreate"), QStringLiteral("创建者:") + kagJobText(job, "createUser")}) {
        auto* label = plainLabel(text, this);
        label->setStyleSheet(hint);
        second->addWidget(label);
    }
    // Caption, dot and word share one widget because the flow layout places widgets as units and
    // could otherwise break the line between them.
    auto* statusBox = new QWidget(this);
    auto* statusRow = new QHBoxLayout(statusBox);
    statusRow->setContentsMargins(0, 0, 0, 0);
    statusRow->setSpacing(16);
    auto* statusCaption = new PlainLabel(QStringLiteral("任务状态:"), statusBox);
    statusCaption->setStyleSheet(hint);
    statusRow->addWidget(statusCaption);
    auto* dot = new PlainLabel(statusBox);
    dot->setFixedSize(6, 6);
    // A radius of 3 on a 6 by 6 label turns the square into a circle.
    dot->setStyleSheet(QStringLiteral("background:%1;border-radius:3px;")
                           .arg(kagJobRunning(job) ? QStringLiteral("#257CFF") : QStringLiteral("#10DC60")));
    statusRow->addWidget(dot);
    auto* status = plainLabel(statusLabel(job), statusBox);
    status->setObjectName(QStringLiteral("kagJobStatus"));
    status->setStyleSheet(hint);
    statusRow->addWidget(status);
    second->addWidget(statusBox);
    column->addLayout(second);
    // Signals are connected straight to signals; the checked flag of clicked is dropped.
    connect(log, &QPushButton::clicked, this, &KagTaskRow::logRequested);
    connect(remove, &QPushButton::clicked, this, &KagTaskRow::deleteRequested);
}
