/*
 * Edits the controller's entries for a new knowledge base and asks the controller to create it.
 * The fields start from the controller's strings and write each change straight back, so saving
 * passes no values and the names and description survive closing the dialog. The dialog does not
 * close itself: it emits saved() or closeRequested(), and open() turns either into a step back in
 * the router.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_create_dialog.h"

#include "components/common/rich_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"
#include "pages/project_info/session_list/commpoents/project_kg/project_kg_md_controller.h"

#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QVBoxLayout>

namespace {

constexpr int kCreateDialogWidth = 464;

QLabel* kagFieldLabel(const QString& text, bool required, QWidget* parent)
{
    return richLabel(
        required ? QStringLiteral("<span style='color:#F04141'>*</span>%1") : QStringLiteral("%1"), {text}, parent);
}

} // namespace

KagCreateDialog::KagCreateDialog(ProjectKgMdController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("kagCreateDialog"));
    auto* card = new KagDialogCard(QStringLiteral("新增知识库"), false, this);
    auto* frame = new QVBoxLayout(this);
    frame->setContentsMargins(0, 0, 0, 0);
    frame->addWidget(card);
    QVBoxLayout* column = card->column();

    // Adds a label and a field bound to one of the controller's strings. The outer lambda captures
    // by reference and is used only inside this constructor; the textChanged handler outlives it
    // and therefore copies the entry pointer, which must stay valid as long as the field can
    // change.
    const auto addLine
        = [&](const QString& label, bool required, const QString& hint, QString* entry, const char* name) {
              column->addWidget(kagFieldLabel(label, required, card));
              auto* field = new QLineEdit(*entry, card);
              field->setObjectName(QString::fromLatin1(name));
              field->setPlaceholderText(hint);
              field->setMinimumHeight(34);
              connect(field, &QLineEdit::textChanged, this, [entry](const QString& text) { *entry = text; });
              column->addWidget(field);
              return field;
          };
    addLine(QStringLiteral("知识库中文名称"), true, QStringLiteral("请输入知识库中文名称"),
        &m_controller->kgChineseName, "kagChineseName");
    addLine(QStringLiteral("知识库英文名称"), true, QStringLiteral("请输入知识库英文名称"),
        &m_controller->kgEnglishName, "kagEnglishName");
    column->addWidget(kagFieldLabel(QStringLiteral("知识库描述"), false, card));
    auto* description = new QPlainTextEdit(m_controller->kgDescription, card);
    description->setObjectName(QStringLiteral("kagDescription"));
    description->setPlaceholderText(QStringLiteral("请输入知识库描述"));
    // Sizes the box for three to five lines of text plus 12 pixels. With a line spacing of 16 that
    // gives 60 to 92 pixels.
    const int line = description->fontMetrics().lineSpacing();
    description->setMinimumHeight(3 * line + 12);
    description->setMaximumHeight(5 * line + 12);
    // This signal carries no text, unlike that of QLineEdit, so the handler reads it from the
    // widget.
    connect(description, &QPlainTextEdit::textChanged, this,
        [this, description] { m_controller->kgDescription = description->toPlainText(); });
    column->addWidget(description);
    // The field is kept because save() has to bring it back in line with the controller.
    m_password = addLine(QStringLiteral("密码"), false, QStringLiteral("请输入知识库密码"), &m_controller->kgPassword,
        "kagBasePassword");
    m_password->setEchoMode(QLineEdit::Password);
    column->addWidget(kagButtonRow(
        card, QStringLiteral("保存"), this, [this] { emit closeRequested(); }, [this] { save(); }));
}

KagCreateDialog::~KagCreateDialog()
{
    // Only the password is cleared; the other entries are left for the next opening.
    m_controller->kgPassword.clear();
}

void KagCreateDialog::open(ProjectKgMdController* controller)
{
    QPointer<ProjectKgMdController> kept(controller);
    DialogOptions options;
    options.name = QStringLiteral("kagCreate");
    options.width = kCreateDialogWidth;
    Router::instance().dialog(
        [kept]() -> QWidget* {
            auto* dialog = new KagCreateDialog(kept);
            connect(dialog, &KagCreateDialog::saved, dialog, [] { Router::instance().back(); });
            connect(dialog, &KagCreateDialog::closeRequested, dialog, [] { Router::instance().back(); });
            return dialog;
        },
        options);
}

void KagCreateDialog::save()
{
    // A second click while the request is running is ignored, so one dialog does not send the
    // creation twice.
    if (m_saving)
        return;
    m_saving = true;
    // Parameters live in the coroutine frame, so both guards survive the suspension. The
    // controller has its own guard because it is not owned by the dialog.
    [](QPointer<KagCreateDialog> self, QPointer<ProjectKgMdController> controller) -> QCoro::Task<void> {
        bool created = false;
        if (controller)
            created = co_await controller->createKAGkg();
        // Either object may have been destroyed while the request was running, so both are tested
        // again before use.
        if (!self || !controller)
            co_return;
        // Released on failure too, so the user can correct the entries and save again.
        self->m_saving = false;
        // Once sent, the password is gone from the controller: the entry follows.
        self->m_password->setText(controller->kgPassword);
        // Emitted last because the connected slot closes the dialog. On failure it stays open.
        if (created)
            emit self->saved();
    }(this, m_controller);
}
