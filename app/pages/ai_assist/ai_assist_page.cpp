/*
 * Builds the assistant page around a controller that must already be registered. The message list
 * reads its rows straight from the controller's messages through callbacks, so the page holds no
 * copy of the conversation. Control runs back the same way: a pull-down, a resend, a quick item or
 * the input row calls the controller, and its signals make the list grow.
 */
#include "pages/ai_assist/ai_assist_page.h"

#include "components/common/icon_image.h"
#include "components/common/side_scroll_row.h"
#include "components/load_more/pull_down_header.h"
#include "components/workflow_chat/assistant_page.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "pages/ai_assist/ai_assist_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

// The QPointer lets the list ask for its row count after the controller is gone and get 0. The two
// callbacks that take an index do not check it, so they rely on being asked just for rows below
// that count.
MessageSource assistantMessages(AiAssistController* controller)
{
    QPointer<AiAssistController> source(controller);
    return {[source] { return source ? source->messages.data.size() : 0; },
        [source](qsizetype i) {
            const ProjectAiDatum& datum = source->messages.data.at(i);
            // The assistant's role becomes "system" for the list's records; other roles pass
            // unchanged.
            const QString role = datum.role == QLatin1String("assistant") ? QStringLiteral("system") : datum.role;
            return WorkflowRecord{role, datum.id, datum.message};
        },
        [source] { return source && source->isLoading; }, {},
        [source](qsizetype i) {
            const ProjectAiDatum& datum = source->messages.data.at(i);
            return RowMarks{datum.unsent, datum.cut};
        }};
}

// Used for both the list and the page column, so the two share one look.
ChatRowStyle assistantRowStyle()
{
    ChatRowStyle style;
    style.avatar = QStringLiteral("assets/ai/ai.png");
    style.avatarOnBadge = true;
    style.answer.scrollsSideways = true;
    return style;
}

} // namespace

// The controller has to be found before the list is made, and the list before the pull-down that
// wraps it; the members are declared in that order, which is what decides it.
AiAssistPage::AiAssistPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiAssistController>())
    , m_list(new WorkflowMessageList(assistantMessages(m_controller), m_controller, assistantRowStyle()))
    , m_pullDown(new PullDownHeader(m_list, [this] { return m_controller->onRefresh(); }))
{
    setObjectName(QStringLiteral("aiAssistPage"));
    m_controller->attachList(m_list->verticalScrollBar());
    connect(m_controller, &AiAssistController::answerGrew, m_list, &WorkflowMessageList::appendToRow);
    connect(m_list, &WorkflowMessageList::resendAsked, m_controller, &AiAssistController::resend);
    QVBoxLayout* column
        = assistantPageColumn(this, m_controller->title, assistantRowStyle(), QStringLiteral("aiAssistBack"));
    column->setSpacing(16);
    column->addWidget(conversationCard(QStringLiteral("aiAssistCard"), m_list, m_pullDown), 1);
    // In look mode both pointers stay null, so users of inputRow() and quickItems() have to expect
    // null.
    if (!m_controller->isLook()) {
        m_quickItems = makeQuickItems();
        column->addWidget(m_quickItems);
        // The task sendMsg() returns is dropped here; a QCoro task starts at once and runs on
        // without its handle.
        m_input = new WorkflowInputRow(
            m_controller->input, [this] { return m_controller->isLoading; }, [this] { m_controller->sendMsg(); },
            m_controller);
        column->addWidget(m_input);
    }
    // The current value is applied by hand, then changes are followed, so pulling stops once no
    // older page is left.
    m_pullDown->setEnabledPull(m_controller->hasMore());
    m_controller->hasMore.listen(this, [this](bool more) { m_pullDown->setEnabledPull(more); });
}

// The stretches on both sides centre the chips while there is room.
QWidget* AiAssistPage::makeQuickItems()
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 10, 0, 10);
    line->addStretch();
    for (const AiAssistController::BottomItem& item : m_controller->bottomItems) {
        auto* chip = new QPushButton(item.title);
        chip->setObjectName(QStringLiteral("aiAssistQuickItem"));
        chip->setCursor(Qt::PointingHandCursor);
        chip->setFixedHeight(40);
        chip->setIcon(QIcon(assetResource(item.icon)));
        chip->setIconSize(QSize(15, 15));
        chip->setStyleSheet(
            QStringLiteral("QPushButton { border: 1px solid #D6DCE8; border-radius: 12px; padding: 0 12px; "
                           "font-weight: bold; font-size: 13px; color: #5A6A85; background: white; }"));
        // Copied so that the click handler does not hold a reference to the loop's item.
        const QString content = item.content;
        connect(chip, &QPushButton::clicked, this, [this, content] { m_controller->onItemTap(content); });
        line->addWidget(chip);
    }
    line->addStretch();
    auto* strip = new SideScrollRow(row);
    strip->setObjectName(QStringLiteral("aiAssistQuickItems"));
    return strip;
}
