/*
 * Builds and opens the dialogs that edit an expert, show its knowledge panel or confirm its
 * deletion. Each opener hands the router a builder that ends in showConfirm; the edit and
 * knowledge openers first call startEdit or startKnowledge, since their dialogs depend on the
 * state these set. While the edit dialog is open, typing goes straight into the logic's editCopy
 * and questions, and the record is carried along only to say which list entry to replace. Saving
 * and deleting run as coroutines that close the dialog through Router::back() once the logic
 * reports success.
 */
#include "pages/ucenter/experts_set/expert_dialogs.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/layout_utils.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/ucenter/dialog_buttons.h"
#include "pages/ucenter/experts_set/expert_knowledge_panel.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QString expertDialogText()
{
    return currentTheme().dark ? QStringLiteral("white") : QStringLiteral("black");
}

QColor expertDialogGround()
{
    return currentTheme().dark ? QColor(0x26, 0x26, 0x24) : QColor(Qt::white);
}

// The field has no link to the logic; the caller connects textEdited, which Qt emits for the
// user's typing but not for setText.
QLineEdit* expertField(const QString& hint, const QString& text, const QString& name)
{
    auto* field = new QLineEdit(text);
    field->setObjectName(name);
    field->setPlaceholderText(hint);
    field->setStyleSheet(
        QStringLiteral("QLineEdit { color: %1; background: transparent; border: 0.5px solid #9E9E9E; "
                       "border-radius: 8px; padding: 8px; } QLineEdit:focus { border-color: #257CFF; }")
            .arg(expertDialogText()));
    return field;
}

QLabel* expertLabel(const QString& text, int size = 16)
{
    auto* label = plainLabel(text);
    label->setStyleSheet(
        QStringLiteral("font-size: %1px; font-weight: bold; color: %2;").arg(size).arg(expertDialogText()));
    return label;
}

// Gives an empty string when the key is absent or its value is not a string, so a record with
// "desc": null opens with an empty field instead of throwing in get.
QString recordText(const Json& record, const char* key)
{
    const auto found = record.find(key);
    return found != record.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

// No co_await inside a condition (g++ 12).
QCoro::Task<void> saveExpert(QPointer<ExpertsLogic> logic, ExpertsLogic::Record record)
{
    // The guard and the record are by-value parameters, so they live in the coroutine frame during
    // the wait, whatever happens to the button that started it. If the logic is already gone,
    // nothing is sent and the dialog stays.
    if (!logic)
        co_return;
    const bool saved = co_await logic->updateExpert(record);
    if (saved)
        Router::instance().back();
}

QCoro::Task<void> deleteExpert(QPointer<ExpertsLogic> logic, ExpertsLogic::Record record)
{
    if (!logic)
        co_return;
    const bool deleted = co_await logic->delExpert(record);
    // A refused or failed deletion leaves the confirmation open.
    if (deleted)
        Router::instance().back();
}

// The recommended questions' rows and the add button: rebuilt on "edit_expert_dialog".
void fillQuestionRows(QVBoxLayout* rows, ExpertsLogic* logic)
{
    // The pressed button is among the rows: they go once its click has returned.
    clearLayout(rows);
    // Each row's handlers capture its index, which stays right because adding and deleting both
    // rebuild the rows: with three questions, removing index 1 turns the old row 2 into row 1.
    // Typing triggers no rebuild, so the field keeps its focus and cursor.
    for (int index = 0; index < logic->questions.size(); ++index) {
        auto* row = new QWidget;
        auto* line = new QHBoxLayout(row);
        line->setContentsMargins(0, 0, 0, 0);
        auto* field
            = expertField(QStringLiteral("请输入推荐问题"), logic->questions[index], QStringLiteral("expertQuestion"));
        // With the logic as context object, Qt drops the connection when the logic is destroyed,
        // so the raw pointer in the lambda is not used after that.
        QObject::connect(field, &QLineEdit::textEdited, logic,
            [logic, index](const QString& text) { logic->changeExpertRecommend(text, index); });
        line->addWidget(field, 1);
        auto* remove = new QToolButton;
        remove->setObjectName(QStringLiteral("removeQuestion"));
        remove->setText(QStringLiteral("✕"));
        remove->setAutoRaise(true);
        QObject::connect(remove, &QToolButton::clicked, logic, [logic, index] { logic->delExpertRecommend(index); });
        line->addWidget(remove);
        rows->addWidget(row);
    }
    // The maximum is kept here, by leaving the button out: addExpertRecommend does not check the
    // count itself. Deleting a question rebuilds the rows and brings the button back.
    if (logic->questions.size() < ExpertsLogic::kMaxQuestions) {
        auto* add = new QPushButton(QStringLiteral("添加推荐问题"));
        add->setObjectName(QStringLiteral("addQuestion"));
        add->setCursor(Qt::PointingHandCursor);
        add->setStyleSheet(QStringLiteral("QPushButton { color: %1; border: 1px dashed %1; border-radius: "
                                          "8px; padding: 6px; background: transparent; }")
                               .arg(currentTheme().linkColor.name()));
        QObject::connect(add, &QPushButton::clicked, logic, &ExpertsLogic::addExpertRecommend);
        rows->addWidget(add);
    }
}

// The heading, the form and the button row of the edit dialog.
ConfirmOptions editExpertParts(ExpertsLogic* logic, const ExpertsLogic::Record& record)
{
    const ExpertVariant& variant = logic->variant();
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("editExpertContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(10);
    column->addWidget(expertLabel(variant.nameLabel));
    // The fields start from editCopy rather than from the record, because typing changes the copy
    // and saving sends it.
    auto* name = expertField(variant.nameHint, recordText(logic->editCopy, "name"), QStringLiteral("expertName"));
    QObject::connect(name, &QLineEdit::textEdited, logic, &ExpertsLogic::changeExpertName);
    column->addWidget(name);
    // For outline experts the form ends with the name, and there are no question rows to watch.
    if (variant.editsDetails) {
        column->addWidget(expertLabel(QStringLiteral("开场白")));
        auto* desc = expertField(
            QStringLiteral("请输入开场白"), recordText(logic->editCopy, "desc"), QStringLiteral("expertDesc"));
        QObject::connect(desc, &QLineEdit::textEdited, logic, &ExpertsLogic::changeDescValue);
        column->addWidget(desc);
        column->addWidget(expertLabel(QStringLiteral("背景描述")));
        auto* prompt = expertField(
            QStringLiteral("请输入背景描述"), recordText(logic->editCopy, "prompt"), QStringLiteral("expertPrompt"));
        QObject::connect(prompt, &QLineEdit::textEdited, logic, &ExpertsLogic::changeExpertValue);
        column->addWidget(prompt);
        column->addWidget(expertLabel(QStringLiteral("推荐问题")));
        auto* rows = new QVBoxLayout;
        rows->setSpacing(6);
        column->addLayout(rows);
        // The logic's update({kEditDialog}) reruns the fill after a question is added or removed;
        // the direct call below does the first fill.
        logic->watch(content, ExpertsLogic::kEditDialog, [rows, logic] { fillQuestionRows(rows, logic); });
        fillQuestionRows(rows, logic);
    }
    const auto [buttons, cancel, save] = dialogButtonRow(QStringLiteral("保存"), 10);
    cancel->setObjectName(QStringLiteral("editExpertCancel"));
    save->setObjectName(QStringLiteral("editExpertSave"));
    QPointer<ExpertsLogic> guard = logic;
    // Cancelling sends nothing. The other edits stay behind in editCopy, which the next startEdit
    // overwrites, and the records in the list were not touched.
    QObject::connect(cancel, &QPushButton::clicked, content, [guard] {
        if (guard)
            guard->questions.clear();
        Router::instance().back();
    });
    // A QCoro task starts at once and runs on when the returned object is dropped, so the handler
    // need not keep it.
    QObject::connect(save, &QPushButton::clicked, content, [guard, record] { saveExpert(guard, record); });
    return {.titleWidget = expertLabel(variant.editHeading, 20), .contentWidget = content, .footerWidget = buttons};
}

} // namespace

void openEditExpertDialog(ExpertsLogic* logic, ExpertsLogic::Record record)
{
    // Must come before the builder runs, because it fills editCopy and questions, from which the
    // form is built.
    logic->startEdit(record);
    Router::instance().dialog(
        [logic, record] {
            ConfirmOptions parts = editExpertParts(logic, record);
            // The footer row brings its own buttons, and its save button has to wait for the
            // server before the dialog closes.
            parts.noCancel = parts.noConfirm = true;
            parts.backgroundColor = expertDialogGround();
            return showConfirm(std::move(parts));
        },
        {.name = QStringLiteral("edit_expert_dialog"), .width = 464});
}

void openExpertKnowledgeDialog(ExpertsLogic* logic, ExpertsLogic::Record record)
{
    // Sets editedExpertId, which the socket router compares with each frame; with an older id
    // there, this expert's frames would be dropped.
    logic->startKnowledge(record);
    const QString id = logic->editedExpertId;
    const QString grant = logic->grant();
    const ExpertVariant& variant = logic->variant();
    // The id and grant are copied, so building the panel does not touch the logic. The variant is
    // captured by reference and must outlive the builder.
    Router::instance().dialog(
        [id, grant, &variant] {
            auto* heading = new QWidget;
            auto* top = new QHBoxLayout(heading);
            top->setContentsMargins(0, 0, 0, 0);
            top->addWidget(expertLabel(variant.knowledgeHeading, 18), 1);
            auto* close = new QToolButton;
            close->setObjectName(QStringLiteral("closeKnowledge"));
            close->setText(QStringLiteral("✕"));
            close->setAutoRaise(true);
            QObject::connect(close, &QToolButton::clicked, heading, [] { Router::instance().back(); });
            top->addWidget(close);
            auto* content = makeExpertKnowledgePanel(id, grant, variant.outline);
            content->setObjectName(QStringLiteral("expertKnowledgeContent"));
            return showConfirm({.titleWidget = heading,
                .contentWidget = content,
                .noCancel = true,
                .noConfirm = true,
                .backgroundColor = expertDialogGround()});
        },
        {.name = QStringLiteral("expert_knowledge_dialog"), .width = 464, .height = 600});
}

void openDeleteExpertDialog(ExpertsLogic* logic, ExpertsLogic::Record record)
{
    QPointer<ExpertsLogic> guard = logic;
    const QString text = logic->variant().deleteText;
    // Closing after a confirm is left to deleteExpert, which waits for the server's answer first.
    Router::instance().dialog(
        [guard, record, text] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = text,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm = [guard, record] { deleteExpert(guard, record); }});
        },
        {.name = QStringLiteral("delete_expert_dialog"), .barrierDismissible = false});
}
