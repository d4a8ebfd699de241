#include "components/expert/chat/association_overlay.h"

#include "framework/plain_label.h"

#include <QAction>
#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <qcorosignal.h>

namespace association_overlay {

namespace {

constexpr int kAssociationCardWidth = 300;

} // namespace

QCoro::Task<bool> showOverlayDialog(QWidget* window)
{
    if (!window)
        window = QApplication::activeWindow();
    for (QWidget* top : QApplication::topLevelWidgets())
        if (!window && top->isVisible() && top->windowType() == Qt::Window)
            window = top;
    if (!window)
        co_return false; // nowhere to ask: the send does not go out unasked
    auto* layer = new QWidget(window);
    layer->setObjectName(QStringLiteral("associationOverlay"));
    layer->setAttribute(Qt::WA_StyledBackground);
    layer->setStyleSheet(QStringLiteral("#associationOverlay { background: rgba(0, 0, 0, 0.5); }"));
    layer->setGeometry(window->rect());
    auto* centre = new QVBoxLayout(layer);
    auto* card = new QWidget(layer);
    card->setObjectName(QStringLiteral("associationCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#associationCard { background: white; border-radius: 8px; }"));
    card->setFixedWidth(kAssociationCardWidth);
    auto* column = new QVBoxLayout(card);
    auto* title = new PlainLabel(QStringLiteral("系统提示"), card);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1D2129;"));
    auto* text = new PlainLabel(QStringLiteral("你的AI知识库暂无勾选文件，是否继续"), card);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px; color: #4E5969;"));
    auto* buttons = new QHBoxLayout;
    auto* cancel = new QPushButton(QStringLiteral("取消"), card);
    cancel->setObjectName(QStringLiteral("associationCancel"));
    auto* go = new QPushButton(QStringLiteral("继续"), card);
    go->setObjectName(QStringLiteral("associationContinue"));
    go->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 4px; padding: 6px 16px;"));
    buttons->addStretch();
    buttons->addWidget(cancel);
    buttons->addWidget(go);
    column->addWidget(title);
    column->addWidget(text);
    column->addLayout(buttons);
    centre->addWidget(card, 0, Qt::AlignCenter);
    layer->show();
    layer->raise();

    QPointer<QWidget> alive(layer);
    bool confirmed = false;
    // Either button answers; so does the window's end (the layer goes with it), as "取消". The
    // answer comes from the event loop, not from inside the click or the layer's end. (A public
    // signal: a private one, such as QTimer::timeout, reaches the waiting lambda as a reference
    // bound to null.)
    QAction answered;
    const auto answer = [&answered] { QTimer::singleShot(0, &answered, &QAction::trigger); };
    QObject::connect(go, &QPushButton::clicked, &answered, [answer, &confirmed] {
        confirmed = true;
        answer();
    });
    QObject::connect(cancel, &QPushButton::clicked, &answered, answer);
    QObject::connect(layer, &QObject::destroyed, &answered, answer);
    co_await qCoro(&answered, &QAction::triggered);
    if (alive) {
        alive->hide();
        alive->deleteLater();
    }
    co_return confirmed;
}

} // namespace association_overlay
