#include "components/amendment/chat/compoents/amendment_history_view.h"

#include "framework/overlay.h"
#include "framework/router.h"
#include "services/project_api.h"
#include "utils/http/error_entity.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <spdlog/spdlog.h>

namespace {

using Json = nlohmann::ordered_json;

QString historyText(const Json& map, const char* key)
{
    const auto it = map.is_object() ? map.find(key) : map.end();
    return it != map.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

} // namespace

AmendmentHistoryView::AmendmentHistoryView(QString projectId, QString reportId, QWidget* parent)
    : QWidget(parent)
    , m_projectId(std::move(projectId))
    , m_reportId(std::move(reportId))
{
    setObjectName(QStringLiteral("amendmentHistory"));
    auto* column = new QVBoxLayout(this);
    auto* header = new QHBoxLayout;
    auto* title = new QLabel(QStringLiteral("修改历史"), this);
    title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setObjectName(QStringLiteral("historyClose"));
    close->setFlat(true);
    connect(close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    header->addWidget(title, 1);
    header->addWidget(close);
    column->addLayout(header);
    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    m_body = new QWidget(scroll);
    m_list = new QVBoxLayout(m_body);
    scroll->setWidget(m_body);
    column->addWidget(scroll, 1);
    getHistory();
}

QStringList AmendmentHistoryView::inputLines(const Json& run)
{
    QStringList lines;
    const Json inputs = run.is_object() ? run.value("inputs", Json::array()) : Json::array();
    int n = 0;
    for (const Json& input : inputs.is_array() ? inputs : Json::array()) {
        QString text = input.is_string() ? QString::fromStdString(input.get<std::string>()) : QString();
        text.remove(u'\n').remove(u'\r');
        lines << QStringLiteral("修改意见%1： %2").arg(++n).arg(text);
    }
    return lines;
}

QCoro::Task<void> AmendmentHistoryView::getHistory()
{
    QPointer<AmendmentHistoryView> self(this);
    m_isLoading = true;
    rebuild();
    Json answer = Json::object();
    Json query{{"project_id", m_projectId}, {"report_id", m_reportId}};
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
    if (answer.value("code", Json()) == 0) {
        const Json data = answer.value("data", Json());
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
    while (QLayoutItem* item = m_list->takeAt(0)) {
        delete item->widget();
        delete item;
    }
    if (m_isLoading) {
        m_list->addWidget(new QLabel(QStringLiteral("加载中..."), m_body), 0, Qt::AlignHCenter);
        m_list->addStretch();
        return;
    }
    for (const Json& run : m_historyList) {
        auto* time = new QLabel(QStringLiteral("时间：") + historyText(run, "create_time"), m_body);
        time->setObjectName(QStringLiteral("historyTime"));
        time->setStyleSheet(QStringLiteral("color: #86909C;"));
        m_list->addWidget(time);
        auto* card = new QLabel(inputLines(run).join(u'\n'), m_body);
        card->setObjectName(QStringLiteral("historyCard"));
        card->setWordWrap(true);
        card->setStyleSheet(QStringLiteral("background: palette(alternate-base); border-radius: 8px; padding: 10px;"));
        m_list->addWidget(card);
    }
    m_list->addStretch();
}
