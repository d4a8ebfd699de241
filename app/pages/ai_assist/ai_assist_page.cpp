#include "pages/ai_assist/ai_assist_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/icon_image.h"
#include "components/common/zuv_custom_app_bar.h"
#include "components/load_more/pull_down_header.h"
#include "components/workflow_chat/workflow_input_row.h"
#include "components/workflow_chat/workflow_message_list.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/ai_assist/ai_assist_controller.h"

#include <QHBoxLayout>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QVBoxLayout>

namespace {

MessageSource assistantMessages(AiAssistController* controller)
{
    QPointer<AiAssistController> source(controller);
    return {[source] { return source ? source->messages.data.size() : 0; },
        [source](qsizetype i) {
            const ProjectAiDatum& datum = source->messages.data.at(i);
            const QString role = datum.role == QLatin1String("assistant") ? QStringLiteral("system") : datum.role;
            return WorkflowRecord{role, datum.id, datum.message};
        },
        [source] { return source && source->isLoading; }, {}};
}

ChatRowStyle assistantRowStyle()
{
    ChatRowStyle style;
    style.avatar = QStringLiteral("assets/ai/ai.png");
    style.avatarOnBadge = true;
    style.answer.scrollsSideways = true;
    return style;
}

} // namespace

AiAssistPage::AiAssistPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiAssistController>())
    , m_list(new WorkflowMessageList(assistantMessages(m_controller), m_controller, assistantRowStyle()))
    , m_pullDown(new PullDownHeader(m_list, [this] { return m_controller->onRefresh(); }))
{
    const ThemeData& theme = currentTheme();
    setObjectName(QStringLiteral("aiAssistPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#aiAssistPage { background: %1; }").arg(theme.colorScheme.background.name()));
    m_controller->attachList(m_list->verticalScrollBar());

    auto* back = new QPushButton;
    back->setObjectName(QStringLiteral("aiAssistBack"));
    back->setFlat(true);
    back->setFixedSize(28, 28);
    back->setIcon(tintedQIcon(QStringLiteral("assets/images/member_list/back.png"), theme.colorScheme.onSurface, 18));
    connect(back, &QPushButton::clicked, this, [] { Router::instance().back(); });
    ChatRowStyle avatarStyle = assistantRowStyle();
    auto* bar = new ZuvCustomAppBar({.title = m_controller->title,
        .barColor = theme.cardColor,
        .radius = 60,
        .leading = back,
        .trailing = assistantAvatar(avatarStyle)});

    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("aiAssistCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#aiAssistCard { background: %1; border-top-left-radius: 25px; "
                                       "border-top-right-radius: 25px; }")
                            .arg(theme.cardColor.name()));
    auto* cardColumn = new QVBoxLayout(card);
    cardColumn->setContentsMargins(0, 8, 0, 0);
    cardColumn->addWidget(m_pullDown);
    cardColumn->addWidget(m_list, 1);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(12, 8, 12, 0);
    column->setSpacing(16);
    column->addWidget(bar);
    column->addWidget(card, 1);
    if (!m_controller->isLook()) {
        m_quickItems = makeQuickItems();
        column->addWidget(m_quickItems);
        m_input = new WorkflowInputRow(
            m_controller->input, [this] { return m_controller->isLoading; }, [this] { m_controller->sendMsg(); },
            m_controller);
        column->addWidget(m_input);
    }
    m_pullDown->setEnabledPull(m_controller->hasMore());
    m_controller->hasMore.listen(this, [this](bool more) { m_pullDown->setEnabledPull(more); });
}

QWidget* AiAssistPage::makeQuickItems()
{
    auto* strip = new QScrollArea;
    strip->setObjectName(QStringLiteral("aiAssistQuickItems"));
    strip->setFixedHeight(60);
    strip->setFrameShape(QFrame::NoFrame);
    strip->setWidgetResizable(true);
    strip->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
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
        const QString content = item.content;
        connect(chip, &QPushButton::clicked, this, [this, content] { m_controller->onItemTap(content); });
        line->addWidget(chip);
    }
    line->addStretch();
    strip->setWidget(row);
    return strip;
}
