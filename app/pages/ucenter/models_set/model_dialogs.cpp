/*
 * Builds the edit and delete dialogs of a model and connects them to ModelsSetLogic. Opening the
 * edit dialog first fills the logic's editCopy; the inputs then write to that copy as the user
 * changes them, and the logic's update for "edit_model_dialog" runs refresh, which brings the
 * slider and switches back in line with it. Saving therefore reads nothing from the widgets. Both
 * dialogs hand the entry to a small coroutine that waits for the server's answer before it goes
 * back.
 */
#include "pages/ucenter/models_set/model_dialogs.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/ios_switch.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/ucenter/dialog_buttons.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

QLabel* modelSectionTitle(const QString& text, const QString& color)
{
    auto* title = plainLabel(text);
    title->setStyleSheet(QStringLiteral("font-size: 16px; font-weight: bold; color: %1;").arg(color));
    return title;
}

QLineEdit* modelField(const QString& hint, const QString& text, const QString& color)
{
    auto* field = new QLineEdit(text);
    field->setPlaceholderText(hint);
    field->setStyleSheet(QStringLiteral("QLineEdit { color: %1; background: rgba(255, 255, 255, 26); border: 0.5px "
                                        "solid #9E9E9E; border-radius: 10px; padding: 8px; } QLineEdit:focus { "
                                        "border-color: #257CFF; }")
                             .arg(color));
    return field;
}

// The dialog closes only after an accepted write (no co_await inside a condition: g++ 12).
QCoro::Task<void> saveModel(QPointer<ModelsSetLogic> logic, ModelsSetLogic::Entry entry)
{
    // The pointer and the entry are taken by value, so they live in the coroutine's frame and
    // outlast the button handler that started it.
    if (!logic)
        co_return;
    const bool saved = co_await logic->updateFileName(entry);
    if (saved)
        Router::instance().back();
}

QCoro::Task<void> deleteModel(QPointer<ModelsSetLogic> logic, ModelsSetLogic::Entry entry)
{
    if (!logic)
        co_return;
    // A refused or dropped delete leaves the confirmation open, so the user can try again or
    // cancel.
    const bool deleted = co_await logic->delModel(entry);
    if (deleted)
        Router::instance().back();
}

// The heading, the form and the button row of the edit dialog.
ConfirmOptions editModelParts(ModelsSetLogic* logic, const ModelsSetLogic::Entry& entry)
{
    const QString text = currentTheme().dark ? QStringLiteral("white") : QStringLiteral("black");
    // The fields below read the copy once for their first text; refresh does not rewrite them, so
    // the cursor is not disturbed while typing.
    const auto& copy = logic->editCopy;
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("editModelContent"));
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(12);
    auto* heading = new PlainLabel(QStringLiteral("编辑模型"));
    heading->setStyleSheet(QStringLiteral("font-size: 20px; font-weight: bold; color: %1;").arg(text));

    column->addWidget(modelSectionTitle(QStringLiteral("模型名称"), text));
    auto* name = modelField(QStringLiteral("请输入模型名称"), QString::fromStdString(copy.value("label", "")), text);
    name->setObjectName(QStringLiteral("modelName"));
    column->addWidget(name);
    column->addWidget(modelSectionTitle(QStringLiteral("模型"), text));
    auto* value = modelField(QStringLiteral("请输入模型"), QString::fromStdString(copy.value("value", "")), text);
    value->setObjectName(QStringLiteral("modelValue"));
    column->addWidget(value);
    column->addWidget(modelSectionTitle(QStringLiteral("最大tokens"), text));
    const auto maxToken = copy.find("maxToken");
    // Shows the number as JSON writes it, so 4096 gives "4096"; a missing or non-numeric value
    // gives an empty field.
    auto* tokens = modelField(QStringLiteral("请输入最大tokens"),
        maxToken != copy.end() && maxToken->is_number() ? QString::fromStdString(maxToken->dump()) : QString(), text);
    tokens->setObjectName(QStringLiteral("modelMaxTokens"));
    // This only hints at a keyboard layout and rejects nothing; changeModelMaxTokens() does the
    // filtering.
    tokens->setInputMethodHints(Qt::ImhDigitsOnly);
    column->addWidget(tokens);
    QObject::connect(name, &QLineEdit::textEdited, logic, &ModelsSetLogic::changeModelName);
    QObject::connect(value, &QLineEdit::textEdited, logic, &ModelsSetLogic::changeModelValue);
    QObject::connect(tokens, &QLineEdit::textEdited, logic, &ModelsSetLogic::changeModelMaxTokens);

    auto* temperatureTitle = modelSectionTitle(QString(), text);
    temperatureTitle->setObjectName(QStringLiteral("modelTemperatureTitle"));
    column->addWidget(temperatureTitle);
    auto* slider = new QSlider(Qt::Horizontal);
    slider->setObjectName(QStringLiteral("modelTemperature"));
    // The slider holds whole tenths: position 7 stands for temperature 0.7.
    slider->setRange(0, 10);
    slider->setPageStep(1);
    column->addWidget(slider);
    QObject::connect(slider, &QSlider::valueChanged, logic, &ModelsSetLogic::changeModelTemperature);

    // The key names the JSON field and also serves as the switch's object name, so the two change
    // together.
    const struct {
        const char* title;
        const char* key;
        void (ModelsSetLogic::*change)(bool);
    } flags[] = {{"显示", "visible", &ModelsSetLogic::changeModelVisible},
        {"设为通用模型", "reasoning", &ModelsSetLogic::changeModelReasoning},
        {"设为写作增强模型", "instructions", &ModelsSetLogic::changeModelInstructions}};
    QList<std::pair<IosSwitch*, const char*>> switches;
    for (const auto& flag : flags) {
        auto* line = new QHBoxLayout;
        line->addWidget(modelSectionTitle(QString::fromUtf8(flag.title), text), 1);
        auto* toggle = new IosSwitch;
        toggle->setObjectName(QLatin1String(flag.key));
        QObject::connect(toggle, &IosSwitch::toggled, logic, flag.change);
        line->addWidget(toggle);
        column->addLayout(line);
        // Copied into a list that refresh captures, because flags ends with this function. The key
        // pointers stay valid as they point to string literals.
        switches.append({toggle, flag.key});
    }

    // What the update id "edit_model_dialog" rebuilds: the temperature and the flags.
    auto refresh = [logic, temperatureTitle, slider, switches] {
        const auto& edited = logic->editCopy;
        const auto found = edited.find("temperature");
        const double temperature = found != edited.end() && found->is_number() ? found->get<double>() : 0.0;
        temperatureTitle->setText(QStringLiteral("温度(%1)").arg(temperature));
        // Without the blocker, setValue() would report a user change and write the rounded
        // position back: a stored 0.62 shows at 6 and would become 0.6 just by opening the dialog.
        const QSignalBlocker blocker(slider);
        slider->setValue(int(std::lround(temperature * 10)));
        // This also puts a switch back after setFlag() refused it, since the copy still holds the
        // old value.
        for (const auto& [toggle, key] : switches)
            toggle->setCheckedSilently(ModelsSetLogic::isSet(edited, key));
    };
    logic->watch(content, QStringLiteral("edit_model_dialog"), refresh);
    // The first fill: until now the temperature title is empty and the switches show no values
    // from the copy.
    refresh();

    const auto [buttons, cancel, save] = dialogButtonRow(QStringLiteral("保存"), 10);
    cancel->setObjectName(QStringLiteral("editModelCancel"));
    save->setObjectName(QStringLiteral("editModelSave"));
    QObject::connect(cancel, &QPushButton::clicked, content, [] { Router::instance().back(); });
    // The save handler may run after the logic is gone; saveModel() then finds a null pointer and
    // returns.
    QPointer<ModelsSetLogic> guard = logic;
    QObject::connect(save, &QPushButton::clicked, content, [guard, entry] { saveModel(guard, entry); });
    return {.titleWidget = heading, .contentWidget = content, .footerWidget = buttons};
}

} // namespace

void openEditModelDialog(ModelsSetLogic* logic, ModelsSetLogic::Entry entry)
{
    // Must come before the dialog is built, because editModelParts() takes the field texts from
    // editCopy.
    logic->startEdit(entry);
    const bool dark = currentTheme().dark;
    Router::instance().dialog(
        [logic, entry, dark] {
            ConfirmOptions parts = editModelParts(logic, entry);
            // The standard buttons are switched off because the footer brings its own cancel and
            // save.
            parts.noCancel = parts.noConfirm = true;
            parts.backgroundColor = dark ? QColor(0x26, 0x26, 0x24) : QColor(Qt::white);
            return showConfirm(std::move(parts));
        },
        {.name = QStringLiteral("edit_model_dialog"), .width = 464});
}

void openDeleteModelDialog(ModelsSetLogic* logic, ModelsSetLogic::Entry entry)
{
    QPointer<ModelsSetLogic> guard = logic;
    // A click outside does not close this one; it waits for cancel or for an accepted delete.
    Router::instance().dialog(
        [guard, entry] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该模型？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm = [guard, entry] { deleteModel(guard, entry); }});
        },
        {.name = QStringLiteral("delete_model_dialog"), .barrierDismissible = false});
}
