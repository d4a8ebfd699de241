/*
 * Opens the knowledge panel's dialogs through the router and hands their results to KgComState.
 * The form dialogs keep the typed text in draft fields of the state; their action button awaits
 * one of the state's coroutines and goes back only when that gives true. Confirmations close first
 * and act afterwards. Dialogs can outlive the panel, so they hold the state through a QPointer and
 * test it again when a button or an edit calls back. menuChange() is the entry for the panel's
 * menu and leads to the layer choice, the template import or the title form.
 */
#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"

#include "components/chat/layer_dialog.h"
#include "components/common/edit_line_height.h"
#include "components/file_write/chat/components/file_card_preview/file_card_preview.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/share_model_box/share_model_box.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace kg_dialogs {

namespace {

constexpr int kKgFormWidth = 464;

// A form dialog's parts: its title, the caller's field, and "取消" plus the action button, which
// runs `act` and closes when that gives true.
ConfirmOptions kgForm(const QString& title, QWidget* field, const QString& actionText,
    std::function<QCoro::Task<bool>()> act, QWidget* extra = nullptr)
{
    auto* top = new QWidget;
    auto* heading = new QHBoxLayout(top);
    heading->setContentsMargins(0, 0, 0, 0);
    auto* label = plainLabel(title, top);
    label->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;"));
    heading->addWidget(label, 1);
    if (extra)
        heading->addWidget(extra);
    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("kgFormButtons"));
    auto* buttons = new QHBoxLayout(form);
    buttons->setContentsMargins(0, 0, 0, 0);
    buttons->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), form);
    cancel->setObjectName(QStringLiteral("kgFormCancel"));
    QObject::connect(cancel, &QPushButton::clicked, form, [] { Router::instance().back(); });
    buttons->addWidget(cancel);
    auto* action = new QPushButton(actionText, form);
    action->setObjectName(QStringLiteral("kgFormAction"));
    // The form is the connection's context, so the handler goes away together with the dialog's
    // buttons.
    QObject::connect(action, &QPushButton::clicked, form, [form, act] {
        // Both values are parameters, which the coroutine's frame keeps across the wait; captures
        // of this temporary lambda would be gone by then.
        [](QPointer<QWidget> owner, std::function<QCoro::Task<bool>()> run) -> QCoro::Task<void> {
            const bool done = co_await run();
            // On false the dialog stays open with its input, ready for another try. If the form
            // was closed during the wait, going back here would close whatever lies beneath it.
            if (done && owner)
                Router::instance().back();
        }(form, act);
    });
    buttons->addWidget(action);
    return {.titleWidget = top, .contentWidget = field, .footerWidget = form};
}

// A dialog without the confirm dialog's own buttons holding the caller's parts, on the panel's
// dialog background.
void showKgDialog(std::function<ConfirmOptions()> parts, const DialogOptions& options = {})
{
    // The parts arrive as a function, so the widgets are created when the router builds the dialog
    // and not before.
    Router::instance().dialog(
        [parts = std::move(parts)] {
            ConfirmOptions dialog = parts();
            // Set after parts() has run, so these values win over whatever the caller chose: the
            // footer supplies the buttons instead.
            dialog.noCancel = dialog.noConfirm = true;
            dialog.backgroundColor = KgComPalette::current().dialogBackground;
            return showConfirm(std::move(dialog));
        },
        options);
}

void kgOneButton(const QString& text)
{
    Router::instance().dialog([text] {
        return showConfirm({.content = text, .confirm = QStringLiteral("知道了"), .noCancel = true, .onConfirm = [] {
                                Router::instance().back();
                            }});
    });
}

// Asks before an action that can't be started by a stray click: the barrier doesn't close the
// dialog, so the user has to choose a button or go back.
void kgConfirm(const QString& text, std::function<void()> onConfirm)
{
    Router::instance().dialog(
        [text, onConfirm] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = text,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [onConfirm] {
                        // The confirmation leaves first. In the other order, a dialog opened by
                        // onConfirm would be the one that back() closes.
                        Router::instance().back();
                        onConfirm();
                    }});
        },
        {.barrierDismissible = false});
}

} // namespace

// Built once and shared by later calls. menuChange() compares against these same titles, so a
// changed title has to be changed there as well.
const QList<MenuEntry>& menuList()
{
    static const QList<MenuEntry> entries{
        {QStringLiteral("添加内容"), QStringLiteral("将文件添加到项目知识库，作为AI在本项目中的背景知识")},
        {QStringLiteral("导入模板"), QStringLiteral("导入项目内其他成员共享的知识库模板")},
        {QStringLiteral("共享此模板"), QStringLiteral("将此知识库模板共享给此项目其他成员使用")},
        {QStringLiteral("收藏此模板"),
            QStringLiteral("将此知识库模板加入自己的收藏夹，不对外公开，同时可以在不同的项目中导入使用")},
    };
    return entries;
}

// Layers count from 0, so the valid range ends at kLayerCount - 1; any other number opens nothing.
void layerHelp(int layer)
{
    if (layer >= 0 && layer < kg_file::kLayerCount)
        kgOneButton(kg_file::layers()[size_t(layer)].help);
}

// The figures are copied into the text when it opens, so an open dialog doesn't follow later
// changes of materialUsed.
void capacity(QPointer<KgComState> state)
{
    if (!state)
        return;
    const auto& used = state->materialUsed;
    kgOneButton(QStringLiteral("活跃容量：%1\n对话允许最大容量：%2\n已使用知识库容量：%3\n最大知识库容量：%4")
                    .arg(used.active_num)
                    .arg(used.chat_total)
                    .arg(used.num)
                    .arg(used.total));
}

void projectPrompt(QPointer<KgComState> state)
{
    if (!state)
        return;
    // The draft restarts from the project's stored prompt at each opening, which drops text left
    // by a cancelled edit.
    state->projectPrompt = state->projectInfo.p_prompt;
    showKgDialog(
        [state] {
            auto* body = new QWidget;
            auto* column = new QVBoxLayout(body);
            column->setContentsMargins(0, 0, 0, 0);
            auto* guide = plainLabel(QStringLiteral("示例：\n告诉模型如何使用知识库中的内容，例如：\n“")
                    + KgComState::promptExample() + QStringLiteral("”。"),
                body);
            guide->setWordWrap(true);
            guide->setStyleSheet(QStringLiteral("font-size:12px;color:#8E9AB0;"));
            column->addWidget(guide);
            auto* input = new QPlainTextEdit(body);
            input->setObjectName(QStringLiteral("kgPromptInput"));
            input->setPlaceholderText(QStringLiteral("请输入"));
            input->setPlainText(state->projectPrompt);
            input->setFixedHeight(editLinesHeight(input->font(), 9) + 12);
            // Connected after the initial text is set, so that the first fill doesn't write back
            // to the draft. From here on the draft follows each edit, and the save action reads it
            // instead of the widget.
            QObject::connect(input, &QPlainTextEdit::textChanged, input, [state, input] {
                if (state)
                    state->projectPrompt = input->toPlainText();
            });
            column->addWidget(input);
            auto* example = new QPushButton(QStringLiteral("引用"));
            example->setObjectName(QStringLiteral("kgPromptExample"));
            QObject::connect(example, &QPushButton::clicked, input, [input] {
                input->setPlainText(KgComState::promptExample()); // the change reaches projectPrompt
            });
            // The example button goes in as the extra part, which kgForm places beside the title.
            return kgForm(
                QStringLiteral("项目背景介绍"), body, QStringLiteral("保存"),
                [state]() -> QCoro::Task<bool> {
                    if (!state)
                        co_return false;
                    co_return co_await state->updateProjectPrompt(state->projectPrompt);
                },
                example);
        },
        {.width = kKgFormWidth});
}

// The new name travels through editFileName: the field writes it there, and updateFileName()
// receives just the record and the layer. The record is captured as a copy, so the caller's may
// change while the dialog is open.
void rename(QPointer<KgComState> state, const Json& record, int layer)
{
    if (!state)
        return;
    state->editFileName = kg_file::text(record, "name");
    showKgDialog(
        [state, record, layer] {
            auto* input = new QLineEdit;
            input->setObjectName(QStringLiteral("kgRenameInput"));
            input->setPlaceholderText(QStringLiteral("请输入"));
            input->setText(state->editFileName);
            QObject::connect(input, &QLineEdit::textChanged, input, [state](const QString& text) {
                if (state)
                    state->editFileName = text;
            });
            return kgForm(QStringLiteral("重命名文件"), input, QStringLiteral("保存"),
                [state, record, layer]() -> QCoro::Task<bool> {
                    // The panel may have closed in the meantime; false then skips the save and
                    // leaves the form open.
                    if (!state)
                        co_return false;
                    co_return co_await state->updateFileName(record, layer);
                });
        },
        {.width = kKgFormWidth});
}

// The state is tested on confirmation, not on opening, because the panel can disappear while the
// question is shown.
void confirmDelete(QPointer<KgComState> state, const Json& record, int layer)
{
    kgConfirm(QStringLiteral("确定要删除该知识库文件？"), [state, record, layer] {
        if (state)
            state->delFile(record, layer);
    });
}

void confirmDeletePending(QPointer<KgComState> state, const QString& path)
{
    kgConfirm(QStringLiteral("确定要删除该文件？"), [state, path] {
        if (!state)
            return;
        // The index is looked up at confirmation, since the list may have changed while the dialog
        // was open. With paths a, b, c and b chosen, this removes index 1; if a has gone
        // meanwhile, it removes index 0. A path no longer listed removes nothing.
        for (int i = 0; i < state->dragFiles.size(); ++i)
            if (state->dragFiles[i].path == path) {
                state->delMutiFile(i);
                // Leaves at once, because the removal shifts the list being walked; of equal paths
                // just the first goes.
                return;
            }
    });
}

// One form serves two uses: kind 1 carries the sharing texts, any other value the collecting ones,
// and saveToModel() gets the same number. The field starts with the modelTitle already in the
// state, which isn't cleared here.
void templateTitle(QPointer<KgComState> state, int kind)
{
    if (!state)
        return;
    showKgDialog(
        [state, kind] {
            auto* input = new QLineEdit;
            input->setObjectName(QStringLiteral("kgTitleInput"));
            input->setPlaceholderText(QStringLiteral("请输入"));
            input->setText(state->modelTitle);
            QObject::connect(input, &QLineEdit::textChanged, input, [state](const QString& text) {
                if (state)
                    state->modelTitle = text;
            });
            return kgForm(kind == 1 ? QStringLiteral("分享标题") : QStringLiteral("收藏标题"), input,
                kind == 1 ? QStringLiteral("分享") : QStringLiteral("收藏"), [state, kind]() -> QCoro::Task<bool> {
                    if (!state)
                        co_return false;
                    co_return co_await state->saveToModel(kind);
                });
        },
        {.width = kKgFormWidth});
}

// Dispatches on the entry's title as shown in the menu; a title that matches none of the four does
// nothing.
void menuChange(QPointer<KgComState> state, const QString& value)
{
    if (!state)
        return;
    if (value == QStringLiteral("添加内容")) {
        [](QPointer<KgComState> panel) -> QCoro::Task<void> {
            const int level = co_await layer_dialog::chooseLayer();
            // Only a level above 0 opens the file picker, so 0 and negative answers end here. The
            // panel is tested again because it may have closed during the choice.
            if (level > 0 && panel)
                panel->onPickFile(level);
        }(state);
    } else if (value == QStringLiteral("导入模板")) {
        // Copied now, so building the box later doesn't need the state to be alive.
        const QString projectId = state->ownerId;
        showKgDialog(
            [state, projectId] {
                auto* box = new ShareModelBox(projectId, [state] {
                    if (state)
                        state->reloadAfterTemplate();
                });
                QObject::connect(box, &ShareModelBox::closeRequested, box, [] { Router::instance().back(); });
                return ConfirmOptions{.contentWidget = box};
            },
            {.width = ShareModelBox::kWidth, .height = ShareModelBox::kHeight});
    } else if (value == QStringLiteral("共享此模板")) {
        templateTitle(state, 1);
    } else if (value == QStringLiteral("收藏此模板")) {
        templateTitle(state, 2);
    }
}

// Two checks come before the dialog: a record with source 2 gets a notice, and one that isn't
// ready is ignored silently.
void preview(QPointer<KgComState> state, const Json& record)
{
    if (!state)
        return;
    if (record.value("source", Json()) == 2) {
        Overlay::instance().showToast(QStringLiteral("无权限查看"));
        return;
    }
    if (!kg_file::isReady(record))
        return;
    // Kind and grant are read here, while the state is known to exist, and captured by value for
    // the later build.
    const int kind = state->settings.previewKind();
    const QString grant = state->powerUuid;
    showKgDialog([state, record, kind, grant] {
        auto* preview = new FileCardPreview(kind, record, grant);
        QObject::connect(preview, &FileCardPreview::closeRequested, preview, [] { Router::instance().back(); });
        // A saved text returns to the panel by file id, because the preview edits its own copy of
        // the record. If the panel has gone, the text is not written back to it.
        QObject::connect(preview, &FileCardPreview::saved, preview,
            [state, id = record.value("id", Json())](const QString& content) {
                if (state)
                    state->storeContent(id, content);
            });
        return ConfirmOptions{.contentWidget = preview};
    });
}

} // namespace kg_dialogs
