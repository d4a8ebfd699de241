/*
 * Builds a row of three text buttons that work on the conversation's selected text. Each button
 * carries its own operation, while one shared click handler fetches the text, closes the toolbar
 * and then runs that operation. The controller is held weakly, so a click after its destruction
 * does nothing.
 */
#include "pages/ai_chat/selection_toolbar.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/overlay.h"
#include "pages/ai_chat/ai_chat_controller.h"

#include <QClipboard>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QPainter>
#include <QPushButton>

SelectionToolbar::SelectionToolbar(AiChatController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("selectionToolbar"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(8, 4, 8, 4);
    row->setSpacing(4);
    m_copy = action(QStringLiteral("复制"), [](AiChatController&, const QString& text) {
        QGuiApplication::clipboard()->setText(text);
        Overlay::instance().showToast(QStringLiteral("已复制到剪贴板"));
    });
    m_material = action(QStringLiteral("添加知识库"),
        [](AiChatController& c, const QString& text) { c.createProjectMaterialByContent(text); });
    m_graph = action(
        QStringLiteral("添加资料库"), [](AiChatController& c, const QString& text) { c.onTapKgMenuByContent(text); });
    // A divider goes in front of each button but the first, so three buttons get two dividers.
    for (QPushButton* button : {m_copy, m_material, m_graph}) {
        if (button != m_copy) {
            auto* rule = new QFrame;
            rule->setFrameShape(QFrame::VLine);
            rule->setStyleSheet(QStringLiteral("color: #E8EAEF;"));
            row->addWidget(rule);
        }
        row->addWidget(button);
    }
    adjustSize();
}

QPushButton* SelectionToolbar::action(const QString& text, std::function<void(AiChatController&, const QString&)> run)
{
    auto* button = new QPushButton(text);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { border: none; padding: 4px 6px; font-size: 12px; }"));
    connect(button, &QPushButton::clicked, this, [this, run = std::move(run)] {
        if (!m_controller)
            return;
        // Copied before closeToolBar(), so the operation keeps its text whatever closing does to
        // the selection.
        const QString selected = m_controller->selectedText;
        m_controller->closeToolBar();
        run(*m_controller, selected);
    });
    return button;
}

void SelectionToolbar::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0, 0, 0, 30));
    painter.setBrush(currentTheme().cardColor);
    // A one-pixel pen is centred on its path, so the half-pixel inset keeps the border inside: a
    // widget 100 wide is outlined from 0.5 to 99.5.
    painter.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
}
