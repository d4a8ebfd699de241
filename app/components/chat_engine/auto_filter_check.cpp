/*
 * Decides whether a send may go on while the automatic filter is switched on. autoFilterCheck
 * wraps the settings into a callable, whose task opens the panels, pauses briefly, sends the
 * filter request and then waits for a confirmation. The engine's auto-filtering flag is up during
 * the request and again during the confirmation. The engine is held through a QPointer and tested
 * again after the waits, since it can be destroyed while the coroutine is suspended.
 */
#include "components/chat_engine/auto_filter_check.h"

#include "components/chat_engine/chat_engine.h"
#include "components/common/rich_label.h"
#include "framework/plain_label.h"
#include "services/project_api.h"
#include "utils/event_bus.h"
#include "utils/json_qt.h"

#include <QApplication>
#include <QGraphicsDropShadowEffect>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidget>
#include <chrono>
#include <qcorosignal.h>
#include <qcorotimer.h>

namespace {

constexpr std::chrono::milliseconds kAutoFilterStartDelay{200};
constexpr int kConfirmCardWidth = 300;
constexpr int kConfirmCardHeight = 180;

void fireAutoFilterEvent(const char* name, const QString& data)
{
    eventBus().fire(BusModel{QString::fromLatin1(name), data});
}

// Takes its arguments by value: the coroutine frame then owns copies that stay valid across each
// suspension, where references could dangle.
QCoro::Task<bool> runAutoFilter(AutoFilterSettings settings, QPointer<ChatEngine> engine, ChatRequest request)
{
    if (!engine || engine->autoFilter == 0)
        co_return true;
    if (settings.open)
        settings.open();
    else
        fireAutoFilterEvent("openAutoFilter", QStringLiteral("open"));
    engine->setAutoFiltering(true);
    co_await QCoro::sleepFor(kAutoFilterStartDelay);
    fireAutoFilterEvent("startAutoFilter", QStringLiteral("start"));
    Json answer = Json::object();
    // The engine may be gone after the pause, and the body reads its fields; without it no request
    // is made.
    if (engine) {
        Json body{{"project_id", engine->projectId},
            {"inp", settings.input ? settings.input(request.inp) : request.inp}, {"path", request.path},
            {"type", settings.type}, {"ex", request.ex}};
        try {
            // A throw leaves `answer` as the empty object, which the code test below turns into a
            // refusal.
            answer = co_await ProjectAPI::autoFilter(std::move(body));
        } catch (const std::exception&) { // shown by the client
        }
    }
    if (!engine)
        co_return false;
    // Lowered before the result is judged, so a failed request does not leave the engine marked as
    // filtering.
    engine->setAutoFiltering(false);
    // A missing code reads as null, which differs from 0, so both {} and {"code": 500} refuse the
    // send.
    if (answer.value("code", Json()) != 0)
        co_return false;
    fireAutoFilterEvent("endAutoFilter", jsonText(answer.value("data", Json())));
    engine->setAutoFiltering(true);
    const bool confirmed = settings.confirm ? co_await settings.confirm() : co_await showAutoFilterConfirm();
    if (!engine)
        co_return false;
    engine->setAutoFiltering(false);
    co_return confirmed;
}

} // namespace

ChatEngineConfig::PreSendCheck autoFilterCheck(AutoFilterSettings settings)
{
    // A plain lambda, not a coroutine: `request` is copied into runAutoFilter's frame during the
    // call, so the reference need not outlive it.
    return [settings](ChatEngine& engine, const ChatRequest& request) {
        return runAutoFilter(settings, QPointer<ChatEngine>(&engine), request);
    };
}

QCoro::Task<bool> showAutoFilterConfirm(QWidget* window, std::function<QPoint(const QWidget*, QSize)> place)
{
    if (!window)
        window = QApplication::activeWindow();
    if (!window)
        co_return true; // nothing to show it on: the send goes on as confirmed
    auto* card = new QWidget(window);
    card->setObjectName(QStringLiteral("autoFilterConfirm"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#autoFilterConfirm { background: white; border-radius: 8px; }"));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    shadow->setBlurRadius(16);
    shadow->setOffset(0, 2);
    card->setGraphicsEffect(shadow);
    auto* layout = new QVBoxLayout(card);
    auto* title = new PlainLabel(QStringLiteral("系统提示"), card);
    title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    auto* text
        = richLabel(QStringLiteral("系统已自动匹配相关文件，请确认是否符合需求，<b>可手动勾选调整。</b>"), {}, card);
    text->setWordWrap(true);
    text->setStyleSheet(QStringLiteral("font-size: 14px;"));
    auto* button = new QPushButton(QStringLiteral("开始撰写"), card);
    button->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 4px; padding: 6px 16px;"));
    layout->addWidget(title);
    layout->addWidget(text, 1);
    layout->addWidget(button, 0, Qt::AlignHCenter);
    const QSize size(kConfirmCardWidth, kConfirmCardHeight);
    // Without `place`, a 1200x800 window puts the card at (450, 310): (1200 - 300) / 2 and (800 -
    // 180) / 2.
    const QPoint at = place ? place(window, size)
                            : QPoint((window->width() - size.width()) / 2, (window->height() - size.height()) / 2);
    card->setGeometry(QRect(at, size));
    // A child created in an already visible window stays hidden until shown; raising it puts it
    // above its siblings.
    card->show();
    card->raise();
    // The window owns the card and may delete it during the wait.
    QPointer<QWidget> alive(card);
    co_await qCoro(button, &QPushButton::clicked);
    if (alive)
        alive->deleteLater();
    co_return true;
}
