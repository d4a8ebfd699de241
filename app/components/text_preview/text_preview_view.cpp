/*
 * Turns one expert's JSON record into a panel and keeps it current while the reply arrives. The
 * constructor builds the widgets, fills them through render() and then subscribes to the event
 * bus; onEventBus() picks out the events of its own conversation, swaps in the newer record with
 * the same id and renders again. Every accepted event also asks for a delayed, animated scroll to
 * the end, which no longer moves the view once the wheel or the scroll bar has set m_userScrolled.
 * The code block builder and the link handler are shared by all views.
 */
#include "components/text_preview/text_preview_view.h"

#include "common/theme/dark_theme_provider.h"
#include "components/markdown_editor/safe_link.h"
#include "framework/debouncer.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "utils/event_bus.h"

#include <QAbstractTextDocumentLayout>
#include <QCoreApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QLoggingCategory>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyle>
#include <QTextBrowser>
#include <QToolButton>
#include <QVariantAnimation>

Q_LOGGING_CATEGORY(lcPreview, "tavrix.text_preview", QtWarningMsg)

namespace {

// Empty until setCodeBlockBuilder() fills it, which is also what build() takes by default.
MarkdownDocumentBuilder::CodeBlockBuilder& codeBlockBuilder()
{
    static MarkdownDocumentBuilder::CodeBlockBuilder builder;
    return builder;
}

std::function<void(const QString&)>& linkHandler()
{
    static std::function<void(const QString&)> handler = [](const QString& url) { SafeLink::open(url); };
    return handler;
}

constexpr int kScrollDelayMs = 100;

// Gives a field as text whatever its JSON type: a string as it stands, other values in their JSON
// form, so an id sent as 7 equals one sent as "7". A non-object, a missing key and null all give
// an empty string; present() tells those from a real "".
QString textOf(const Json& object, const char* key)
{
    if (!object.is_object())
        return {};
    const auto it = object.find(key);
    if (it == object.end() || it->is_null())
        return {};
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

bool present(const Json& object, const char* key)
{
    return object.is_object() && object.contains(key) && !object.at(key).is_null();
}

} // namespace

void TextPreviewView::setCodeBlockBuilder(MarkdownDocumentBuilder::CodeBlockBuilder builder, int)
{
    codeBlockBuilder() = std::move(builder);
}

// `handler` must hold a function, as a click calls it without a check.
void TextPreviewView::setLinkHandler(std::function<void(const QString&)> handler)
{
    linkHandler() = std::move(handler);
}

// A message that is no object becomes an empty one, so that render() falls back to the default
// title and the failure text.
TextPreviewView::TextPreviewView(const Json& message, int messageIndex, const QString& matchId,
    const std::optional<QString>& reportTaskId, QWidget* parent)
    : QWidget(parent)
    , m_message(message.is_object() ? message : Json::object())
    , m_messageIndex(messageIndex)
    , m_matchId(matchId)
    , m_reportTaskId(reportTaskId)
    , m_scrollDelay(new Throttle(kScrollDelayMs, this))
{
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QWidget(this);
    auto* headerLayout = new QHBoxLayout(header);
    headerLayout->setContentsMargins(16, 10, 8, 10);
    auto* badge = plainLabel(QString(), header);
    badge->setFixedSize(24, 24);
    badge->setAlignment(Qt::AlignCenter);
    badge->setPixmap(style()->standardIcon(QStyle::SP_FileIcon).pixmap(16, 16));
    badge->setStyleSheet(QStringLiteral("background: #E8F0FE; border-radius: 4px;"));
    m_title = plainLabel(QString(), header);
    auto titleFont = m_title->font();
    titleFont.setBold(true);
    m_title->setFont(titleFont);
    auto* close = new QToolButton(header);
    close->setIcon(style()->standardIcon(QStyle::SP_TitleBarCloseButton));
    close->setAutoRaise(true);
    close->setToolTip(QStringLiteral("关闭"));
    connect(close, &QToolButton::clicked, this, &TextPreviewView::closeRequested);
    headerLayout->addWidget(badge);
    headerLayout->addWidget(m_title, 1);
    headerLayout->addWidget(close);
    layout->addWidget(header);
    auto* line = new QFrame(this);
    line->setFrameShape(QFrame::HLine);
    line->setFrameShadow(QFrame::Plain);
    layout->addWidget(line);

    m_body = new QScrollArea(this);
    m_body->setWidgetResizable(true);
    m_body->setFrameShape(QFrame::NoFrame);
    auto* content = new QWidget(m_body);
    auto* contentLayout = new QVBoxLayout(content);
    contentLayout->setContentsMargins(16, 12, 16, 12);
    m_think = plainLabel(QString(), content);
    m_think->setWordWrap(true);
    m_think->setTextInteractionFlags(Qt::TextSelectableByMouse);
    m_think->setStyleSheet(QStringLiteral("color: %1; border-left: 2px solid #D0D0D0; padding-left: 8px;")
                               .arg(currentTheme().secondaryTextColor.name()));
    m_answer = new QTextBrowser(content);
    // Otherwise the browser would load a clicked link in place of the answer. anchorClicked still
    // comes, and the handler is looked up at that moment, so one installed later serves open views
    // too.
    m_answer->setOpenLinks(false);
    m_answer->setFrameShape(QFrame::NoFrame);
    // Needs no bars, being kept as tall as its document: a height of 310.6 gives 314. The
    // connection below belongs to this document's layout and holds because render() refills the
    // same document.
    m_answer->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answer->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_answer->setTextInteractionFlags(Qt::TextBrowserInteraction);
    connect(m_answer, &QTextBrowser::anchorClicked, this, [](const QUrl& url) { linkHandler()(url.toString()); });
    // The answer grows with its text; the body scrolls.
    connect(m_answer->document()->documentLayout(), &QAbstractTextDocumentLayout::documentSizeChanged, m_answer,
        [this](const QSizeF& size) { m_answer->setFixedHeight(int(size.height()) + 4); });
    contentLayout->addWidget(m_think);
    contentLayout->addWidget(m_answer);
    contentLayout->addStretch();
    m_body->setWidget(content);
    layout->addWidget(m_body, 1);

    m_body->viewport()->installEventFilter(this);
    m_answer->viewport()->installEventFilter(this);
    m_think->installEventFilter(this);
    // Follows the user's press on the slider, not the bar's value, which the view's own animation
    // changes as well.
    connect(m_body->verticalScrollBar(), &QScrollBar::sliderPressed, this, [this] {
        m_userScrolled = true;
        qCDebug(lcPreview) << "userScroll";
    });
    // Comes after the size connection, so the first answer already sets the height, and before the
    // subscription, so an event finds the widgets filled.
    render();
    eventBus().on(this, [this](const BusModel& message) { onEventBus(message); });
}

QString TextPreviewView::title() const
{
    return present(m_message, "name") ? textOf(m_message, "name") : QStringLiteral("专家预览");
}

// Rebuilds the whole view from m_message, so a record has to carry the full text so far, not just
// the new piece. Missing or null content shows the failure text; an empty string shows an empty
// answer.
void TextPreviewView::render()
{
    m_title->setText(title());
    const auto think = textOf(m_message, "think");
    m_think->setVisible(!think.isEmpty());
    m_think->setText(think);
    const auto content
        = present(m_message, "content") ? textOf(m_message, "content") : QStringLiteral("生成失败，请重新生成");
    MarkdownStyle style;
    style.text = QColor(); // the view's text colour, which goes with its ground in either theme
    MarkdownDocumentBuilder::build(m_answer->document(), content, style, codeBlockBuilder());
}

bool TextPreviewView::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::Wheel && !m_userScrolled) {
        m_userScrolled = true;
        qCDebug(lcPreview) << "userScroll";
    }
    // The forwarded event passes this filter again with the body's viewport as its target and then
    // falls through, so there is no loop. Returning true keeps the first receiver from handling it
    // as well.
    if (event->type() == QEvent::Wheel && watched != m_body->viewport()) {
        // The answer does not scroll by itself: the body does.
        QCoreApplication::sendEvent(m_body->viewport(), event);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

void TextPreviewView::onEventBus(const BusModel& message)
{
    const auto& name = message.name;
    if (name != QStringLiteral("onThreadChatOrExpert") && name != QStringLiteral("onThreadReportChatOrExpert"))
        return;
    const auto record = message.json();
    if (!record || !record->is_object() || !record->contains("data") || !record->at("data").is_object())
        return;
    const auto& event = record->at("data");
    const bool byProject = present(event, "project_p_id") && textOf(event, "project_p_id") == m_matchId;
    // A report event must match both ids; a view opened without a report task takes none this way.
    const bool byReport = present(event, "report_id") && textOf(event, "report_id") == m_matchId && m_reportTaskId
        && textOf(event, "report_task_id") == *m_reportTaskId;
    if (!byProject && !byReport)
        return;
    const auto kind = textOf(event, "event");
    if (kind == QLatin1String("message")) {
        if (textOf(event, "role") != QLatin1String("user") && event.contains("data") && event.at("data").is_object()) {
            const auto& payload = event.at("data");
            const auto experts = payload.find("expert_msgs");
            if (experts != payload.end() && experts->is_array()) {
                for (const auto& expert : *experts) {
                    if (expert.is_object() && present(expert, "id")
                        && textOf(expert, "id") == textOf(m_message, "id")) {
                        // Copied, since `record` ends with this call.
                        m_message = expert;
                        render();
                        break;
                    }
                }
            }
        }
    } else if (kind != QLatin1String("think") && kind != QLatin1String("end") && kind != QLatin1String("father")) {
        qCDebug(lcPreview) << "未知事件";
    }
    // Reached by each event that passed the id test, whatever its kind, even when no record was
    // replaced.
    scrollToBottom2();
}

void TextPreviewView::scrollToBottom2()
{
    // Changes that come while a scroll waits ride along with it: it heads for the end as it is then.
    m_scrollDelay->call([this] {
        // Tested when the delayed call runs, as the user may have scrolled in the meantime.
        if (m_userScrolled)
            return;
        auto* bar = m_body->verticalScrollBar();
        // Made once and reused. From 200 with a maximum of 1000, the value 0.5 puts the bar at
        // 600; had the maximum grown to 1200 by then, at 700.
        if (!m_scroll) {
            m_scroll = new QVariantAnimation(this);
            m_scroll->setDuration(500);
            m_scroll->setEasingCurve(QEasingCurve::InOutCubic);
            m_scroll->setStartValue(0.0);
            m_scroll->setEndValue(1.0);
            // Heads for the end as it is at each step: the answer may still be laid out.
            connect(m_scroll, &QVariantAnimation::valueChanged, bar, [this, bar](const QVariant& value) {
                if (!m_userScrolled)
                    bar->setValue(m_scrollFrom + int((bar->maximum() - m_scrollFrom) * value.toDouble()));
            });
        }
        // A scroll under way starts again from where the bar stands. m_scrollFrom must be set
        // before start(), as the value 0 puts the bar there and an old origin would make it jump.
        m_scroll->stop();
        m_scrollFrom = bar->value();
        m_scroll->start();
    });
}

void TextPreviewView::openDialog(
    const Json& message, int messageIndex, const QString& matchId, const std::optional<QString>& reportTaskId)
{
    Router::instance().dialog(
        [message, messageIndex, matchId, reportTaskId] {
            auto* view = new TextPreviewView(message, messageIndex, matchId, reportTaskId);
            view->setObjectName(QStringLiteral("expertFullView"));
            // A QWidget subclass does not paint its style sheet's background without this. The
            // selector's name keeps the ground and the rounding off the child widgets.
            view->setAttribute(Qt::WA_StyledBackground);
            view->setStyleSheet(QStringLiteral("#expertFullView { background: palette(window); border-radius: 8px; }"));
            QObject::connect(view, &TextPreviewView::closeRequested, view, [] { Router::instance().back(); });
            return view;
        },
        {.name = QStringLiteral("expertFullView"), .width = 720, .heightRatio = 0.6});
}
