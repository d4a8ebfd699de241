#include "components/expert/chat/association_overlay.h"

#include <QApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <QWidget>
#include <memory>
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
    auto* title = new QLabel(QStringLiteral("系统提示"), card);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: #1D2129;"));
    auto* text = new QLabel(QStringLiteral("你的AI知识库暂无勾选文件，是否继续"), card);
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
    // Either button answers; so does the window's end (the layer goes with it), as "取消".
    auto answered = std::make_unique<QTimer>();
    answered->setSingleShot(true);
    QTimer* timer = answered.get();
    QObject::connect(go, &QPushButton::clicked, timer, [timer, &confirmed] {
        confirmed = true;
        timer->start(0);
    });
    QObject::connect(cancel, &QPushButton::clicked, timer, [timer] { timer->start(0); });
    QObject::connect(layer, &QObject::destroyed, timer, [timer] { timer->start(0); });
    co_await qCoro(timer, &QTimer::timeout);
    if (alive) {
        alive->hide();
        alive->deleteLater();
    }
    co_return confirmed;
}

} // namespace association_overlay
