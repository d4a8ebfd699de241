/*
 * Lets a reviewer correct a task's name, description and dates and then approve or reject it.
 * show() fills the controller's reviewForm first and opens the sheet afterwards, because the
 * constructor copies the name and description from there only once. Edits go straight back into
 * reviewForm, and refresh() redraws the red borders and dates from it. submit() takes only the id
 * from the stored record and passes it with a status to the controller's audit().
 */
#include "pages/ai_chat/task_review_form.h"

#include "components/common/rich_label.h"
#include "components/common/sheet_frame.h"
#include "components/date_dialog/date_dialog.h"
#include "config/get_tags.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

// The unmarked border is transparent rather than absent, so marking a field changes the colour
// without shifting the layout by a pixel. The #reviewBox selector keeps the border off the input
// inside.
QString reviewBoxStyle(bool marked)
{
    return QStringLiteral("QFrame#reviewBox { background: #F7F8FA; border-radius: 8px; border: 1px solid %1; }")
        .arg(marked ? QStringLiteral("#FF4D4F") : QStringLiteral("transparent"));
}

QLabel* reviewLabel(const QString& text, bool required)
{
    return richLabel(required ? QStringLiteral("<span style='color:#FF4D4F'>*</span>"
                                               "<span style='color:#8E9AB0'>%1</span>")
                              : QStringLiteral("<span style='color:#8E9AB0'>%1</span>"),
        {text});
}

} // namespace

TaskReviewForm::TaskReviewForm(AiChatController* controller, Json record, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_record(std::move(record))
{
    setObjectName(QStringLiteral("taskReviewForm"));
    QVBoxLayout* column = sheetFrame(this, Qt::white, QStringLiteral("任务审核"));
    auto* fields = new QWidget;
    auto* rows = new QVBoxLayout(fields);
    rows->addWidget(inputRow(QStringLiteral("任务名称"), true, m_name));
    // inputRow() and dateRow() create the control as a direct child of its box, so the parent is
    // the frame whose border refresh() recolours. Wrapping the control in another widget would
    // break this lookup. The description has no faulty flag and so needs no box pointer.
    m_nameBox = qobject_cast<QFrame*>(m_name->parentWidget());
    rows->addWidget(inputRow(QStringLiteral("任务描述"), false, m_description));
    rows->addWidget(dateRow(QStringLiteral("开始时间"), m_start));
    m_startBox = qobject_cast<QFrame*>(m_start->parentWidget());
    rows->addWidget(dateRow(QStringLiteral("结束时间"), m_end));
    m_endBox = qobject_cast<QFrame*>(m_end->parentWidget());
    rows->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(fields);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    m_reject = new QPushButton(QStringLiteral("拒绝"));
    m_reject->setStyleSheet(QStringLiteral(
        "QPushButton { color: #0089FF; background: white; border: 1px solid #0089FF; border-radius: 8px; }"));
    m_approve = new QPushButton(QStringLiteral("通过审核"));
    m_approve->setStyleSheet(
        QStringLiteral("QPushButton { color: white; background: #0089FF; border: none; border-radius: 8px; }"));
    for (QPushButton* button : {m_reject, m_approve}) {
        button->setFixedHeight(56);
        button->setCursor(Qt::PointingHandCursor);
        buttons->addWidget(button, 1);
    }
    buttons->setSpacing(12);
    column->addLayout(buttons);
    // Both buttons share submit() and differ only in the status text: "4" rejects, "1" approves.
    connect(m_reject, &QPushButton::clicked, this, [this] { submit(QStringLiteral("4")); });
    connect(m_approve, &QPushButton::clicked, this, [this] { submit(QStringLiteral("1")); });

    if (m_controller) {
        m_name->setText(m_controller->reviewForm.name);
        m_description->setText(m_controller->reviewForm.description);
    }
    // textEdited fires for the user's typing but not for setText(), so the prefilled text above
    // does not clear a mark. The first edit clears the name's flag, and refresh() removes the red
    // border.
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (!m_controller)
            return;
        m_controller->reviewForm.name = text;
        m_controller->reviewForm.name_is_gl = false;
        refresh();
    });
    connect(m_description, &QLineEdit::textEdited, this, [this](const QString& text) {
        if (m_controller)
            m_controller->reviewForm.description = text;
    });
    // Gives the date buttons their first text and draws marks that are already set.
    refresh();
}

// Assigns the new line edit to the caller's member through `field`, so the constructor may use
// m_name or m_description only after this returns.
QFrame* TaskReviewForm::inputRow(const QString& label, bool required, QLineEdit*& field)
{
    auto* row = new QFrame;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 6, 0, 6);
    column->addWidget(reviewLabel(label, required));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("reviewBox"));
    box->setStyleSheet(reviewBoxStyle(false));
    auto* inner = new QHBoxLayout(box);
    field = new QLineEdit(box);
    field->setFrame(false);
    field->setStyleSheet(QStringLiteral("background: transparent;"));
    field->setPlaceholderText(QStringLiteral("请输入") + label);
    inner->addWidget(field);
    column->addWidget(box);
    return row;
}

QFrame* TaskReviewForm::dateRow(const QString& label, QPushButton*& button)
{
    auto* row = new QFrame;
    auto* column = new QVBoxLayout(row);
    column->setContentsMargins(0, 6, 0, 6);
    column->addWidget(reviewLabel(label, true));
    auto* box = new QFrame;
    box->setObjectName(QStringLiteral("reviewBox"));
    box->setStyleSheet(reviewBoxStyle(false));
    auto* inner = new QHBoxLayout(box);
    button = new QPushButton(box);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("text-align: left; border: none;"));
    // Kept on the button so that refresh() can build the placeholder for an empty date, such as
    // "请选择开始时间".
    button->setProperty("label", label);
    inner->addWidget(button, 1);
    inner->addWidget(new PlainLabel(QStringLiteral("›")));
    // The label text decides which date the button edits. It must stay equal to the one the
    // constructor passes, or both buttons would edit the end time.
    const bool start = label == QStringLiteral("开始时间");
    connect(button, &QPushButton::clicked, this, [this, start] { pickDate(start); });
    column->addWidget(box);
    return row;
}

void TaskReviewForm::pickDate(bool start)
{
    // The coroutine lambda captures nothing and takes its data as parameters, which are copied
    // into the coroutine frame. Captures would live in the temporary lambda object, which is gone
    // by the time the dialog answers.
    [](QPointer<TaskReviewForm> self, bool start) -> QCoro::Task<void> {
        // Today preselected, whatever the field holds.
        const std::optional<QString> picked = co_await date_dialog::pickDate();
        // The sheet or the controller may have been destroyed while the dialog was open. Without a
        // picked date the old value and its mark stay.
        if (!self || !self->m_controller || !picked)
            co_return;
        FormDataModel& form = self->m_controller->reviewForm;
        (start ? form.start_time : form.end_time) = *picked;
        (start ? form.start_time_is_gl : form.end_time_is_gl) = false;
        self->refresh();
    }(this, start);
}

void TaskReviewForm::submit(const QString& status)
{
    if (!m_controller)
        return;
    const auto id = m_record.find("id");
    // The id may be text or an integer, and audit() gets text either way: 42 becomes "42". Any
    // other type, or no id, ends here with a log entry.
    if (id == m_record.end() || !(id->is_string() || id->is_number_integer())) {
        logger::debug(QStringLiteral("任务记录缺少 id，无法提交"));
        return;
    }
    m_controller->audit(
        status, id->is_string() ? QString::fromStdString(id->get<std::string>()) : QString::number(id->get<qint64>()));
}

// The three mark queries read the controller's flags, the same source refresh() draws from, and
// answer false once the controller is gone.
bool TaskReviewForm::nameMarked() const
{
    return m_controller && m_controller->reviewForm.name_is_gl;
}

bool TaskReviewForm::startMarked() const
{
    return m_controller && m_controller->reviewForm.start_time_is_gl;
}

bool TaskReviewForm::endMarked() const
{
    return m_controller && m_controller->reviewForm.end_time_is_gl;
}

// Leaves the two line edits alone: it runs on each edit of the name, and setText() there would
// throw the cursor to the end.
void TaskReviewForm::refresh()
{
    if (!m_controller)
        return;
    const FormDataModel& form = m_controller->reviewForm;
    m_nameBox->setStyleSheet(reviewBoxStyle(form.name_is_gl));
    m_startBox->setStyleSheet(reviewBoxStyle(form.start_time_is_gl));
    m_endBox->setStyleSheet(reviewBoxStyle(form.end_time_is_gl));
    const auto dateText = [](QPushButton* button, const QString& value) {
        const bool empty = value.isEmpty();
        button->setText(empty ? QStringLiteral("请选择") + button->property("label").toString() : value);
        // A chosen date takes the sheet's text colour (the sheet stays white in both themes).
        button->setStyleSheet(QStringLiteral("text-align: left; border: none;")
            + (empty ? QStringLiteral(" color: #B8BFCC;") : QString()));
    };
    dateText(m_start, form.start_time);
    dateText(m_end, form.end_time);
}

void TaskReviewForm::show(const Json& record)
{
    auto* controller = Registry::instance().find<AiChatController>(velmora_common::GetTags::lastChatTag());
    if (!controller) {
        logger::debug(QStringLiteral("Error showing popup: 未找到会话控制器"));
        return;
    }
    try {
        // Must happen before the sheet is built. It overwrites whatever an earlier review left in
        // the form, including its marks.
        controller->reviewForm = FormDataModel::fromJson(record);
    } catch (const JsonReadError& error) { // a field of another type: the form starts empty
        logger::debug(QStringLiteral("Error showing popup: ") + log_mask::text(error.what()));
        controller->reviewForm = {};
    }
    // The builder holds the controller weakly and the record by value, so it does not depend on
    // this call's arguments still existing when it runs.
    QPointer<AiChatController> guard(controller);
    Router::instance().bottomSheet([guard, record] { return new TaskReviewForm(guard, record); },
        {.name = QStringLiteral("task_review_form"), .barrierColor = QColor(0, 0, 0, 80), .heightRatio = 0.7});
}
