/*
 * Lists the files waiting in KgComState and passes the user's actions back to it. Drops and picks
 * go to the state, and the send, cancel and close buttons call it as well; the pane keeps no list
 * of its own. rebuild() draws the cards and the count from dragFiles, so it has to run again after
 * that list changes.
 */
#include "components/file_write/chat/components/kg_com/kg_batch_pane.h"

#include "components/common/layout_utils.h"
#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"
#include "components/line_icons/line_icons.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QHBoxLayout>
#include <QMimeData>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QUrl>
#include <QVBoxLayout>

KgBatchPane::KgBatchPane(KgComState* state, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
{
    setObjectName(QStringLiteral("kgBatchPane"));
    setFixedSize(kWidth, kHeight);
    setAcceptDrops(true);
    setStyleSheet(QStringLiteral("#kgBatchPane{background:white;border:1px solid #E5E8EE;border-radius:8px;}"));
    auto* column = new QVBoxLayout(this);
    auto* top = new QHBoxLayout;
    top->addStretch(1);
    auto* close = new QToolButton(this);
    close->setObjectName(QStringLiteral("kgBatchClose"));
    close->setIcon(LineIcons::icon(LineIcons::Kind::Close, QColor(0x8E, 0x9A, 0xB0), 16));
    close->setAutoRaise(true);
    connect(close, &QToolButton::clicked, this, [this] {
        if (m_state)
            m_state->closeDragFile();
    });
    top->addWidget(close);
    column->addLayout(top);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget;
    auto* contentColumn = new QVBoxLayout(content);
    contentColumn->setContentsMargins(0, 0, 0, 0);
    // The cards get a layout of their own, so clearing it in rebuild() spares the pick button and
    // the stretch below.
    m_files = new QVBoxLayout;
    contentColumn->addLayout(m_files);
    auto* pick = new QPushButton(QStringLiteral("点击/拖拽添加文件"), content);
    pick->setObjectName(QStringLiteral("kgBatchPick"));
    pick->setStyleSheet(QStringLiteral("color:#257CFF;"));
    connect(pick, &QPushButton::clicked, this, [this] {
        if (m_state)
            m_state->addClickFile();
    });
    contentColumn->addWidget(pick);
    contentColumn->addStretch(1);
    scroll->setWidget(content);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    m_send = new QPushButton(this);
    m_send->setObjectName(QStringLiteral("kgBatchSend"));
    m_send->setStyleSheet(QStringLiteral("background:#257CFF;color:white;border-radius:4px;padding:6px 12px;"));
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_state)
            m_state->sendDragFile();
    });
    buttons->addWidget(m_send);
    auto* cancel = new QPushButton(QStringLiteral("取消"), this);
    cancel->setObjectName(QStringLiteral("kgBatchCancel"));
    connect(cancel, &QPushButton::clicked, this, [this] {
        if (m_state)
            m_state->closeDragFile();
    });
    buttons->addWidget(cancel);
    column->addLayout(buttons);
    // Comes last because it fills m_files and captions m_send, both created above.
    rebuild();
}

void KgBatchPane::rebuild()
{
    // Old cards go first even when the state is gone; then the list stays empty and the button
    // keeps its caption.
    clearLayout(m_files);
    if (!m_state)
        return;
    for (int i = 0; i < m_state->dragFiles.size(); ++i) {
        auto* card = new KgMultiFileCard(m_state->dragFiles[i].name, this);
        // The card remembers its file's path, not its index: removing file 0 of three would shift
        // the other two to 0 and 1.
        connect(card, &KgMultiFileCard::deleteRequested, this,
            [state = m_state, path = m_state->dragFiles[i].path] { kg_dialogs::confirmDeletePending(state, path); });
        m_files->addWidget(card);
    }
    // Two waiting files give "添加(2)", none gives "添加(0)".
    m_send->setText(QStringLiteral("添加(%1)").arg(m_state->dragFiles.size()));
}

void KgBatchPane::dragEnterEvent(QDragEnterEvent* event)
{
    // Without this acceptance Qt delivers no drop. Links that aren't local files pass here too and
    // are sorted out in dropEvent().
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

void KgBatchPane::dropEvent(QDropEvent* event)
{
    QStringList paths;
    // Of two local files and one web link, two paths remain; with no local file the state isn't
    // called.
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (m_state && !paths.isEmpty())
        m_state->addDragFile(paths);
    event->acceptProposedAction();
}
