/*
 * Accepts local files dropped on a widget and shows the pending ones in a panel, where they can be
 * removed, sent or cancelled. FileDropArea filters the drop and passes the paths to a callback,
 * which DragPanel points at the controller. The controller owns the file list: the panel's buttons
 * just call it, and refresh() rebuilds the cards and the send count from it. After the list
 * changes, refresh() has to be called for the panel to follow.
 */
#include "pages/ai_chat/drag_panel.h"

#include "components/common/layout_utils.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "utils/dialogs/confirm_dialog.h"
#include "widgets/avatar_view.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPainter>
#include <QPushButton>
#include <QScrollArea>
#include <QUrl>
#include <QVBoxLayout>

FileDropArea::FileDropArea(std::function<void(const QStringList&)> onDrop, QWidget* parent)
    : QWidget(parent)
    , m_onDrop(std::move(onDrop))
{
    setAcceptDrops(true);
}

// Keeps existing local files in their dropped order. Web links, folders and paths that no longer
// exist are left out, and missing mime data gives an empty list.
QStringList FileDropArea::localFiles(const QMimeData* mime)
{
    QStringList files;
    if (!mime || !mime->hasUrls())
        return files;
    for (const QUrl& url : mime->urls())
        if (url.isLocalFile() && QFileInfo(url.toLocalFile()).isFile())
            files.append(url.toLocalFile());
    return files;
}

void FileDropArea::dragEnterEvent(QDragEnterEvent* event)
{
    // Qt delivers no drop to a widget that did not accept the drag. One usable file is enough: a
    // file dragged together with a folder is accepted, and the folder is filtered out on drop.
    if (!localFiles(event->mimeData()).isEmpty())
        event->acceptProposedAction();
}

void FileDropArea::dropEvent(QDropEvent* event)
{
    const QStringList files = localFiles(event->mimeData());
    // The files are checked again because they may have vanished during the drag. The callback
    // therefore never receives an empty list.
    if (files.isEmpty())
        return;
    event->acceptProposedAction();
    if (m_onDrop)
        m_onDrop(files);
}

// The controller must not be null here, since its name and picture are read below. The drop
// callback holds its own guarded pointer because the base class is built before m_controller
// exists.
DragPanel::DragPanel(AiChatController* controller, QWidget* parent)
    : FileDropArea(
        [controller = QPointer<AiChatController>(controller)](const QStringList& files) {
            if (controller)
                controller->addDragFile(files);
        },
        parent)
    , m_controller(controller)
{
    setObjectName(QStringLiteral("dragPanel"));
    setFixedSize(kWidth, kHeight);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(16, 10, 16, 16);
    auto* top = new QHBoxLayout;
    top->addStretch();
    m_close = new QPushButton(QStringLiteral("✕"));
    m_close->setFlat(true);
    m_close->setCursor(Qt::PointingHandCursor);
    top->addWidget(m_close);
    column->addLayout(top);
    column->addWidget(new PlainLabel(QStringLiteral("发送目标：")));
    auto* target = new QHBoxLayout;
    target->addWidget(new velmora_common::AvatarView({.width = 40,
        .height = 40,
        .url = controller->conversationInfo.faceURL,
        .text = controller->chatName(),
        .isCircle = true}));
    auto* title = plainLabel(controller->title());
    title->setObjectName(QStringLiteral("dragPanelTitle"));
    target->addWidget(title, 1);
    column->addLayout(target);

    auto* list = new QWidget;
    m_files = new QVBoxLayout(list);
    m_files->setContentsMargins(0, 0, 0, 0);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(list);
    column->addWidget(scroll, 1);

    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    m_send = new QPushButton;
    m_send->setObjectName(QStringLiteral("dragSend"));
    m_send->setStyleSheet(QStringLiteral(
        "QPushButton { background: #0089FF; color: white; border: none; border-radius: 6px; padding: 6px 18px; }"));
    m_cancel = new QPushButton(QStringLiteral("取消"));
    m_cancel->setStyleSheet(QStringLiteral(
        "QPushButton { background: #F0F2F6; color: #0C1C33; border: none; border-radius: 6px; padding: 6px 18px; }"));
    buttons->addWidget(m_send);
    buttons->addWidget(m_cancel);
    buttons->addStretch();
    column->addLayout(buttons);

    // Closing and sending only tell the controller; the panel does not hide itself or clear its
    // cards.
    const auto close = [this] {
        if (m_controller)
            m_controller->closeDragFile();
    };
    connect(m_close, &QPushButton::clicked, this, close);
    connect(m_cancel, &QPushButton::clicked, this, close);
    connect(m_send, &QPushButton::clicked, this, [this] {
        if (m_controller)
            m_controller->sendDragFile();
    });
    // Comes last because it fills m_files and sets the text of m_send, which must both exist by
    // now.
    refresh();
}

void DragPanel::refresh()
{
    // m_deletes points to buttons on the cards being cleared, so the two are emptied together.
    clearLayoutNow(m_files);
    m_deletes.clear();
    if (!m_controller)
        return;
    for (const QString& file : m_controller->dragFiles())
        m_files->addWidget(fileCard(file));
    // The stretch takes the spare height and keeps a few cards at the top. It is an item of the
    // layout too, so it is added anew after each clearing.
    m_files->addStretch();
    m_send->setText(QStringLiteral("发送(%1)").arg(m_controller->dragFiles().size()));
}

QWidget* DragPanel::fileCard(const QString& file)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("fileCard"));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(0, 6, 0, 6);
    const QString name = QFileInfo(file).fileName();
    const qsizetype dot = name.lastIndexOf(u'.');
    // Shows what follows the last dot: "a.tar.gz" gives "gz", while a name without a dot gives an
    // empty icon.
    auto* icon = plainLabel(dot >= 0 ? name.mid(dot + 1) : QString());
    icon->setFixedSize(32, 40);
    icon->setAlignment(Qt::AlignHCenter | Qt::AlignBottom);
    icon->setStyleSheet(QStringLiteral(
        "background: #E8F2FF; color: #0089FF; border-radius: 4px; font-size: 9px; padding-bottom: 3px;"));
    row->addWidget(icon);
    auto* label = plainLabel();
    label->setStyleSheet(QStringLiteral("font-weight: bold;"));
    // Names wider than 180 pixels are cut with an ellipsis; the tooltip keeps the full name.
    label->setText(label->fontMetrics().elidedText(name, Qt::ElideRight, 180));
    label->setToolTip(plainToolTip(name));
    row->addWidget(label, 1);
    auto* remove = new QPushButton(QStringLiteral("🗑"));
    remove->setFlat(true);
    remove->setCursor(Qt::PointingHandCursor);
    remove->setToolTip(QStringLiteral("删除"));
    // The handler captures the full path, so two files with the same name in different folders
    // stay distinct.
    connect(remove, &QPushButton::clicked, this, [this, file] { confirmDelete(file); });
    m_deletes.append(remove);
    row->addWidget(remove);
    return card;
}

void DragPanel::confirmDelete(const QString& file)
{
    // The dialog's callbacks hold this guarded copy instead of the panel, so they still work if
    // the panel is destroyed while the question is open.
    QPointer<AiChatController> controller = m_controller;
    Router::instance().dialog(
        [controller, file] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该文件？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, file] {
                        // If the controller is gone, nothing is deleted, but the dialog still
                        // closes.
                        if (controller)
                            controller->delFile(file);
                        Router::instance().back();
                    }});
        },
        {.name = QStringLiteral("delete_drag_file"), .barrierDismissible = false});
}

void DragPanel::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(QColor(0xE8EAEF));
    painter.setBrush(Qt::white);
    // The one-pixel outline would fall just outside the widget at the right and bottom edges, so
    // the rectangle is made one pixel smaller on those sides.
    painter.drawRoundedRect(rect().adjusted(0, 0, -1, -1), 12, 12);
}
