/*
 * Loads the past amendment runs of one report and lists them as cards, each under its time. The
 * constructor builds the fixed frame of header, rule and scroll area, then starts getHistory,
 * which shows the loading state, waits for the answer and shows the result. Both states are drawn
 * by rebuild() into the same layout, m_list, from m_isLoading and m_historyList, so these fields
 * must be set before it is called. loaded() is emitted after the result is drawn, for a failure as
 * well as a success.
 */
#include "components/amendment/chat/compoents/amendment_history_view.h"

#include "common/theme/dark_theme_provider.h"
#include "components/amendment/chat/amendment_style.h"
#include "components/common/layout_utils.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "utils/http/error_entity.h"

#include <QFrame>
#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QTimer>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

// Takes strings only: a number, a null or a missing key gives an empty string, which getHistory
// relies on to fall back to its own error text.
QString historyText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

// The secondary text colour of the theme shown now.
QString historySecondary()
{
    return currentTheme().hintColor.name();
}

// A turning quarter-circle mark: the loading indicator.
QLabel* historySpinner(QWidget* parent)
{
    auto* spinner = plainLabel(QStringLiteral("◐"), parent);
    spinner->setObjectName(QStringLiteral("historySpinner"));
    spinner->setStyleSheet(QStringLiteral("font-size: 16px; color: #6565F1;"));
    // The timer is the spinner's child, so it stops and goes away with the label when the loading
    // state is replaced.
    auto* timer = new QTimer(spinner);
    QObject::connect(timer, &QTimer::timeout, spinner, [spinner, step = 0]() mutable {
        static const QString frames[]
            = {QStringLiteral("◐"), QStringLiteral("◓"), QStringLiteral("◑"), QStringLiteral("◒")};
        // The step is raised before use, so the first tick shows the second frame, the first being
        // the label's starting text. Four ticks of 150 ms make one turn in 600 ms.
        spinner->setText(frames[++step % 4]);
    });
    timer->start(150);
    return spinner;
}

} // namespace

AmendmentHistoryView::AmendmentHistoryView(QString projectId, QString reportId, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_reportId(std::move(reportId))
{
    setObjectName(QStringLiteral("amendmentHistory"));
    auto* column = new QVBoxLayout(this);
    column->setSpacing(0);
    auto* header = new QWidget(this);
    header->setObjectName(QStringLiteral("HeaderBox"));
    auto* row = new QHBoxLayout(header);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    auto* badge = new PlainLabel(QStringLiteral("✎"), header);
    badge->setAlignment(Qt::AlignCenter);
    badge->setFixedSize(30, 30);
    badge->setStyleSheet(QStringLiteral("background: %1; color: white; font-size: 14px; border-radius: 6px;")
                             .arg(amendment_style::kGradient));
    row->addWidget(badge);
    row->addSpacing(10);
    auto* title = new PlainLabel(QStringLiteral("修改历史"), header);
    title->setStyleSheet(QStringLiteral("font-weight: 900; font-size: 16px;"));
    row->addWidget(title);
    row->addStretch();
    auto* close = new QPushButton(QStringLiteral("✕"), header);
    close->setObjectName(QStringLiteral("historyClose"));
    close->setFlat(true);
    close->setFixedSize(20, 20);
    close->setCursor(Qt::PointingHandCursor);
    // Closing goes through the router, which leaves the page that hosts the view; the view does
    // not delete itself.
    connect(close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    row->addWidget(close);
    column->addWidget(header);
    column->addSpacing(20);
    auto* rule = new QFrame(this);
    rule->setFrameShape(QFrame::HLine);
    rule->setStyleSheet(QStringLiteral("color: palette(mid);"));
    column->addWidget(rule);

    auto* scroll = new QScrollArea(this);
    scroll->setObjectName(QStringLiteral("BodyBox"));
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    // The layout is put on m_body before setWidget, as QScrollArea requires. The cards are added
    // to it later, and setWidgetResizable lets it follow them.
    m_list = new QVBoxLayout(m_body);
    m_list->setContentsMargins(16, 16, 16, 0);
    m_list->setSpacing(0);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
    // Has to come last, because getHistory calls rebuild() at once and that needs m_body and
    // m_list. The task is not awaited: the constructor goes on when the request suspends.
    getHistory();
}

// Inputs ["a","b\nc"] give "修改意见1： a" and "修改意见2： bc". Line breaks are removed so that each input
// starts one line of the card, where the lines are joined by "\n". An input that is no string
// keeps its number with an empty text.
QStringList AmendmentHistoryView::inputLines(const Json& run)
{
    QStringList lines;
    const Json inputs = run.is_object() ? run.value("inputs", Json::array()) : Json::array();
    int n = 0;
    for (const Json& input : inputs.is_array() ? inputs : Json::array()) {
        QString text = input.is_string() ? QString::fromStdString(input.get<std::string>()) : QString();
        text.remove(u'\n');
        // The text goes in with the last arg(), so a "%1" typed by the user is shown as it is and
        // not taken for a placeholder.
        lines << QStringLiteral("修改意见%1： %2").arg(++n).arg(text);
    }
    return lines;
}

QCoro::Task<void> AmendmentHistoryView::getHistory()
{
    // The view can be destroyed while the request is pending, so the coroutine checks this pointer
    // before it touches a member again.
    QPointer<AmendmentHistoryView> self(this);
    m_isLoading = true;
    rebuild();
    Json answer = Json::object();
    Json query{{"project_id", m_projectId}, {"report_id", m_reportId}};
    // Exceptions are turned into an answer with code -1, so a failed request and an error reported
    // by the server share the branch below. The second handler gives no msg, which leads to the
    // default text.
    try {
        answer = co_await ProjectAPI::getEditLog(std::move(query));
    } catch (const ErrorEntity& error) {
        answer = Json{{"code", -1}, {"msg", error.message().value_or(QString()).toStdString()}};
    } catch (const std::exception&) {
        answer = Json{{"code", -1}};
    }
    if (!self)
        co_return; // the view was closed: the answer goes nowhere
    m_isLoading = false; // also after a failure
    spdlog::debug("修改历史：{}", answer.dump());
    // Only the number 0 is a success; an answer without a code yields null here and counts as a
    // failure.
    if (answer.value("code", Json()) == 0) {
        const Json data = answer.value("data", Json());
        // A success without an array empties the list. After a failure m_historyList is left as it
        // was and drawn again.
        m_historyList = data.is_array() ? data : Json::array();
    } else {
        const QString message = historyText(answer, "msg");
        Overlay::instance().showError(message.isEmpty() ? QStringLiteral("加载失败") : message);
    }
    rebuild();
    emit loaded();
}

void AmendmentHistoryView::rebuild()
{
    // The layout is emptied first, since the loading state and the cards share it and would
    // otherwise pile up.
    clearLayoutNow(m_list);
    const QString secondary = historySecondary();
    if (m_isLoading) {
        // This stretch and the one after the text centre the indicator vertically.
        m_list->addStretch();
        m_list->addWidget(historySpinner(m_body), 0, Qt::AlignHCenter);
        m_list->addSpacing(10);
        auto* text = new PlainLabel(QStringLiteral("加载中..."), m_body);
        text->setObjectName(QStringLiteral("historyLoading"));
        text->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(secondary));
        m_list->addWidget(text, 0, Qt::AlignHCenter);
        m_list->addStretch();
        return;
    }
    // An empty history draws no card and no note, just the closing stretch.
    for (const Json& run : m_historyList) {
        auto* time = plainLabel(QStringLiteral("时间：") + historyText(run, "create_time"), m_body);
        time->setObjectName(QStringLiteral("historyTime"));
        time->setStyleSheet(QStringLiteral("font-size: 12px; color: %1;").arg(secondary));
        m_list->addWidget(time);
        m_list->addSpacing(4);
        auto* card = plainLabel(inputLines(run).join(u'\n'), m_body);
        card->setObjectName(QStringLiteral("historyCard"));
        card->setWordWrap(true);
        card->setStyleSheet(
            QStringLiteral("background: %1; color: white; font-size: 14px; border-radius: 16px; padding: 16px;")
                .arg(amendment_style::kGradient));
        // A graphics effect belongs to a single widget, so each card needs its own;
        // setGraphicsEffect takes ownership of it. With no offset the blur shows evenly on all
        // sides.
        auto* shadow = new QGraphicsDropShadowEffect(card);
        shadow->setBlurRadius(4);
        shadow->setOffset(0, 0);
        shadow->setColor(Qt::black);
        card->setGraphicsEffect(shadow);
        m_list->addWidget(card);
        m_list->addSpacing(16);
    }
    // Takes up the spare height, so a few cards stay at the top and are not spread over the area.
    m_list->addStretch();
}
