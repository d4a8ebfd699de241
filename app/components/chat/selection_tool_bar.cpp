/*
 * Builds a floating row of buttons over two callbacks that supply the project id and the selected
 * text at the time of a tap. A click hides the bar, fetches the text and passes it to that
 * button's action. The static functions need no bar, so other code can copy or add text the same
 * way.
 */
#include "components/chat/selection_tool_bar.h"

#include "components/chat/layer_dialog.h"
#include "components/chat_engine/knowledge_actions.h"
#include "framework/overlay.h"

#include <QApplication>
#include <QClipboard>
#include <QFrame>
#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>

SelectionToolBar::SelectionToolBar(std::function<QString()> projectId, std::function<QString()> selectedText,
    QWidget* parent, std::function<void(const QString&)> addToBody)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_selectedText(std::move(selectedText))
{
    setObjectName(QStringLiteral("selectionToolBar"));
    // A QWidget subclass does not paint a style sheet's background and border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#selectionToolBar { background: palette(base); border-radius: 8px;"
                                 " border: 1px solid palette(mid); }"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(6, 2, 6, 2);
    const auto addTool = [&](const QString& text, std::function<void(const QString&)> action) {
        // Puts a rule before each tool but the first, whichever tool that is, so the optional one
        // needs no special case.
        if (row->count() > 0) {
            auto* rule = new QFrame(this);
            rule->setFrameShape(QFrame::VLine);
            row->addWidget(rule);
        }
        auto* button = new QPushButton(text, this);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        connect(button, &QPushButton::clicked, this, [this, action = std::move(action)] {
            hide();
            action(m_selectedText());
        });
        row->addWidget(button);
    };
    if (addToBody)
        addTool(QStringLiteral("添加到正文"), std::move(addToBody));
    addTool(QStringLiteral("复制"), &SelectionToolBar::copyText);
    addTool(QStringLiteral("添加知识库"), [this](const QString& text) {
        // The coroutine holds its own copies of the id and text, and a QPointer to the bar, which
        // may be gone when the dialog and request finish; the signal is then skipped.
        [](QPointer<SelectionToolBar> bar, QString projectId, QString text) -> QCoro::Task<void> {
            const bool added = co_await addKnowledgeAtLayer(projectId, text);
            if (added && bar)
                emit bar->knowledgeAdded();
        }(this, m_projectId(), text);
    });
    addTool(QStringLiteral("添加资料库"),
        [this](const QString& text) { knowledge_actions::onTapKgMenu(m_projectId(), text); });
    hide();
}

void SelectionToolBar::copyText(const QString& text)
{
    QApplication::clipboard()->setText(text);
    Overlay::instance().showToast(QStringLiteral("已复制到剪贴板"));
}

// Takes its strings by value, because the frame must still own them after the dialog, when the
// caller's may be gone.
QCoro::Task<bool> SelectionToolBar::addKnowledgeAtLayer(QString projectId, QString text)
{
    const int level = co_await layer_dialog::chooseLayer();
    // Level 0 means no layer was chosen, so nothing is sent and the result is false.
    if (level == 0)
        co_return false;
    const auto added = co_await knowledge_actions::createProjectMaterialByContent(
        projectId, text, level, knowledge_actions::ActiveFlag::Integer);
    co_return added.has_value();
}
