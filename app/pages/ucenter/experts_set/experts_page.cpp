/*
 * Draws the shared expert page and keeps its cards in step with the logic. The constructor lays
 * out the title bar, the scrolling card list and the add button, then registers rebuild() with the
 * logic and with the theme, so a change in either throws the cards away and makes new ones. User
 * actions go the other way: scrolling to the end and the add button call the logic directly, while
 * a card's buttons open dialogs. A card keeps its own record, so its buttons do not depend on its
 * position in the list.
 */
#include "pages/ucenter/experts_set/experts_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/experts_set/expert_dialogs.h"
#include "pages/ucenter/experts_set/experts_logic.h"

#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* expertCardButton(const QString& name, const QString& tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

ExpertsPage::ExpertsPage(ExpertsLogic* logic, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_list(new QScrollArea)
    , m_add(new QPushButton(logic->variant().addText))
{
    setObjectName(QStringLiteral("expertsPage"));
    // A QWidget subclass paints a style sheet background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    auto* cardsHolder = new QWidget;
    cardsHolder->setObjectName(QStringLiteral("expertCards"));
    m_cards = new QVBoxLayout(cardsHolder);
    m_cards->setContentsMargins(0, 0, 0, 0);
    m_cards->setSpacing(10);
    m_list->setWidgetResizable(true);
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setWidget(cardsHolder);
    // The next page exactly when the list is scrolled to its very end.
    connect(m_list->verticalScrollBar(), &QScrollBar::valueChanged, this, [this](int value) {
        // A list that fits its viewport has maximum 0, and value > 0 keeps it from asking. With
        // 900 px of cards in a 600 px viewport the maximum is 300, so 299 does nothing and 300
        // loads.
        if (value > 0 && value == m_list->verticalScrollBar()->maximum())
            m_logic->loadMore();
    });

    m_add->setObjectName(QStringLiteral("addExpert"));
    m_add->setFixedHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    // Read once: rebuild() does not touch this button, so the grant has to be known before the
    // page is built.
    m_add->setVisible(m_logic->canWrite());
    m_add->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; font-weight: bold; background: "
                                        "#257CFF; border: none; border-radius: 10px; }"));
    connect(m_add, &QPushButton::clicked, m_logic, [this] { m_logic->addExpert(); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BackTitleBar(m_logic->variant().title));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(20, 20, 20, 20);
    body->setSpacing(10);
    body->addWidget(m_list, 1);
    body->addWidget(m_add);
    column->addLayout(body, 1);

    m_logic->watch(this, [this] { rebuild(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#expertsPage, #expertCards, QScrollArea { background: %1; }")
                          .arg(theme.colorScheme.background.name()));
        // The cards carry theme colours in their style sheets, labels and icons, so a new theme
        // needs new cards.
        rebuild();
    });
}

QList<QWidget*> ExpertsPage::cards() const
{
    QList<QWidget*> found;
    for (int index = 0; index < m_cards->count(); ++index) {
        // The trailing stretch has no widget and is skipped.
        if (QWidget* card = m_cards->itemAt(index)->widget())
            found << card;
    }
    return found;
}

void ExpertsPage::rebuild()
{
    // The old stretch has to go along with the cards, or stretches would pile up between the new
    // ones.
    clearLayoutNow(m_cards);
    for (int index = 0; index < int(m_logic->experts().size()); ++index)
        m_cards->addWidget(buildExpertItem(index));
    m_cards->addStretch();
}

QWidget* ExpertsPage::buildExpertItem(int index)
{
    const ThemeData& theme = currentTheme();
    // Not range checked: index must be below experts().size(), as in rebuild(). Holding the shared
    // pointer keeps the record alive for the click handlers even after the list has dropped it.
    const ExpertsLogic::Record record = m_logic->experts()[size_t(index)];
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("expertCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#expertCard { background: %1; border-radius: 10px; }").arg(theme.cardColor.name()));
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 14, 14, 14);
    // A name that is missing or not text gives an empty label instead of an exception.
    const auto name = record->find("name");
    auto* label = new ElidedLabel(
        name != record->end() && name->is_string() ? QString::fromStdString(name->get<std::string>()) : QString());
    label->setObjectName(QStringLiteral("expertName"));
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    label->setColor(theme.colorScheme.onSurface);
    row->addWidget(label, 1);

    // The card does not own the logic; once the logic is gone, a click does nothing.
    QPointer<ExpertsLogic> logic = m_logic;
    auto* knowledge = expertCardButton(QStringLiteral("expertKnowledge"), QStringLiteral("知识库配置"));
    knowledge->setText(QStringLiteral("📖"));
    connect(knowledge, &QToolButton::clicked, card, [logic, record] {
        if (logic)
            openExpertKnowledgeDialog(logic, record);
    });
    row->addWidget(knowledge);
    if (m_logic->canWrite()) {
        auto* edit = expertCardButton(QStringLiteral("expertEdit"), QStringLiteral("编辑"));
        edit->setText(QStringLiteral("✎"));
        connect(edit, &QToolButton::clicked, card, [logic, record] {
            if (logic)
                openEditExpertDialog(logic, record);
        });
        auto* remove = expertCardButton(QStringLiteral("expertDelete"), QStringLiteral("删除"));
        remove->setIcon(LineIcons::icon(LineIcons::Kind::Delete, theme.colorScheme.onSurface, 16));
        connect(remove, &QToolButton::clicked, card, [logic, record] {
            if (logic)
                openDeleteExpertDialog(logic, record);
        });
        row->addWidget(edit);
        row->addWidget(remove);
    }
    return card;
}
