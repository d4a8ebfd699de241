/*
 * Keeps a line edit and a shared text equal in both directions, and swaps the send button for a
 * progress ring while loading. Typing writes into the text, and changes made elsewhere come back
 * through its listener. The loading flag is not observed but asked for in sync(), so a change of
 * it shows only once the owner refreshes or sync() is called. The row holds the text by reference,
 * so the text must outlive it.
 */
#include "components/workflow_chat/workflow_input_row.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "framework/controller.h"
#include "widgets/progress_ring.h"

#include <QHBoxLayout>
#include <QLineEdit>
#include <QPushButton>

WorkflowInputRow::WorkflowInputRow(Rx<QString>& input, std::function<bool()> loading, std::function<void()> send,
    Controller* owner, const InputRowStyle& style, QWidget* parent)
    : QWidget(parent)
    , m_input(input)
    , m_loading(std::move(loading))
    , m_field(new QLineEdit)
{
    setObjectName(QStringLiteral("workflowInputRow"));
    auto* line = new QHBoxLayout(this);
    line->setContentsMargins(12, 8, 12, 8);
    line->setSpacing(10);
    m_field->setObjectName(QStringLiteral("workflowInput"));
    m_field->setMinimumHeight(36);
    m_field->setStyleSheet(style.fieldSheet);
    line->addWidget(m_field, 1);
    const QString picture = QStringLiteral("assets/images/ai_chat/send_btn.png");
    auto* sendButton = new QPushButton;
    sendButton->setFlat(true);
    sendButton->setStyleSheet(QStringLiteral("QPushButton { border: none; background: transparent; }"));
    sendButton->setIcon(style.tintSend ? tintedQIcon(picture, currentTheme().linkColor, style.sendSize)
                                       : QIcon(assetResource(picture)));
    sendButton->setIconSize(QSize(style.sendSize, style.sendSize));
    // Leaves 2 pixels around the picture on each side: a size of 20 gives a 24 by 24 button.
    sendButton->setFixedSize(style.sendSize + 4, style.sendSize + 4);
    connect(sendButton, &QPushButton::clicked, this, [send] { send(); });
    m_send = sendButton;
    m_send->setObjectName(QStringLiteral("workflowSend"));
    m_send->setCursor(Qt::PointingHandCursor);
    line->addWidget(m_send);
    auto* ring = new velmora_common::ProgressRing(2);
    ring->setObjectName(QStringLiteral("workflowProgress"));
    ring->setFixedSize(16, 16);
    m_progress = ring;
    line->addWidget(m_progress);

    // textEdited comes from the user's edits and not from setText(), so text set by the listener
    // or by sync() is not written back.
    connect(m_field, &QLineEdit::textEdited, this, [this](const QString& text) { m_input.set(text); });
    connect(m_field, &QLineEdit::returnPressed, this, [send] { send(); });
    // The comparison matters while typing: setText() moves the cursor to the end, so echoing the
    // user's own edit would throw the cursor out of the middle of the text.
    input.listen(this, [this](const QString& text) {
        if (m_field->text() != text)
            m_field->setText(text);
    });
    owner->watch(this, QStringLiteral("footer"), [this] { sync(); });
    owner->watch(this, [this] { sync(); });
    // Sets the first state. Until a sync has run, neither the button nor the ring is hidden, and
    // both would show.
    sync();
}

void WorkflowInputRow::sync()
{
    const bool loading = m_loading();
    if (m_field->text() != m_input())
        m_field->setText(m_input());
    m_field->setPlaceholderText(loading ? QStringLiteral("回答中...") : QStringLiteral("请输入"));
    m_field->setReadOnly(loading);
    m_field->setEnabled(!loading);
    // Exactly one of the two is visible, and the layout gives a hidden widget no room, so the ring
    // takes the button's place.
    m_send->setVisible(!loading);
    m_progress->setVisible(loading);
}
