/*
 * Builds the model settings screen and redraws it from the logic's state. The constructor lays out
 * the card list, the role pickers and the add button once; after that rebuild() decides what they
 * show, called by the logic's watch and by the theme callback. A rebuild replaces the cards with
 * new ones made from modelList(), while the pickers stay and are refreshed in place. Clicks go to
 * the logic or open a dialog with it instead of altering the widgets here.
 */
#include "pages/ucenter/models_set/models_set_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/elided_label.h"
#include "components/common/flow_layout.h"
#include "components/common/layout_utils.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/models_set/model_dialogs.h"
#include "pages/ucenter/models_set/models_set_logic.h"
#include "pages/ucenter/models_set/role_picker.h"

#include <QGraphicsDropShadowEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QLabel* modelTag(const QString& text)
{
    auto* tag = plainLabel(text);
    tag->setStyleSheet(
        QStringLiteral("color: white; font-size: 12px; background: #257CFF; border-radius: 4px; padding: 2px 6px;"));
    return tag;
}

// The button is made without a parent; the card's row layout gives it one when it is added.
QToolButton* modelCardButton(const QString& name, const QString& tip)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    button->setIconSize(QSize(16, 16));
    return button;
}

} // namespace

// The logic comes first because the pickers take its pointer. m_cards is set in the body, once its
// holder exists. Whatever rebuild() touches has to be in place before the watch and the theme
// callback are set up at the end.
ModelsSetPage::ModelsSetPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().put(std::make_unique<ModelsSetLogic>()))
    , m_notice(plainLabel())
    , m_body(new QWidget)
    , m_add(new QPushButton(QStringLiteral("添加模型")))
{
    setObjectName(QStringLiteral("modelsSetPage"));
    // A QWidget subclass paints a style sheet's background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    m_notice->setObjectName(QStringLiteral("modelsSetNotice"));
    m_notice->setAlignment(Qt::AlignCenter);

    auto* cardsHolder = new QWidget;
    cardsHolder->setObjectName(QStringLiteral("modelCards"));
    m_cards = new QVBoxLayout(cardsHolder);
    m_cards->setContentsMargins(4, 4, 4, 4);
    m_cards->setSpacing(10);
    auto* scroll = new QScrollArea;
    // Lets the holder follow the viewport's width, so the cards stretch with the page instead of
    // staying at their size hint.
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(cardsHolder);

    auto* rows = new QVBoxLayout(m_body);
    rows->setContentsMargins(20, 20, 20, 20);
    rows->setSpacing(10);
    rows->addWidget(scroll, 1);
    // Two rows of pickers; a row too narrow for its pickers wraps them onto another line.
    for (int first : {0, 5}) {
        auto* line = new FlowLayout(nullptr, 10, 10);
        // Roles 0 to 4 go on the first line and 5 to 7 on the second. Together they fill every
        // slot of m_pickers, which rebuild() relies on when it calls each picker without a null
        // test.
        for (int role = first; role < (first == 0 ? 5 : 8); ++role) {
            m_pickers[role] = new RolePicker(m_logic, role);
            line->addWidget(m_pickers[role]);
        }
        rows->addLayout(line);
    }
    m_add->setObjectName(QStringLiteral("addModel"));
    m_add->setFixedHeight(48);
    m_add->setCursor(Qt::PointingHandCursor);
    m_add->setStyleSheet(QStringLiteral("QPushButton { color: white; font-size: 16px; font-weight: bold; background: "
                                        "#257CFF; border: none; border-radius: 10px; } QPushButton:disabled { "
                                        "background: #A8C8FF; }"));
    // With the logic as context object the connection ends when the logic is destroyed, and as the
    // button is the sender it ends with the page too.
    connect(m_add, &QPushButton::clicked, m_logic, [this] { m_logic->addModel(); });
    rows->addWidget(m_add);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BackTitleBar(QStringLiteral("模型配置")));
    column->addWidget(m_notice);
    column->addWidget(m_body, 1);

    m_logic->watch(this, [this] { rebuild(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#modelsSetPage, #modelCards, QScrollArea { background: %1; } #modelsSetNotice { "
                                     "color: #F04141; padding: 8px; } #rolePickerLabel, #modelCard QLabel#modelLabel "
                                     "{ color: %2; }")
                          .arg(theme.colorScheme.background.name(), theme.colorScheme.onSurface.name()));
        // The cards take their background, label colour and delete icon from the theme at the
        // moment they are built, so a new theme needs new cards.
        rebuild();
    });
}

QList<QWidget*> ModelsSetPage::cards() const
{
    // The stretch at the end of the layout is an item without a widget, so the test below leaves
    // it out.
    QList<QWidget*> found;
    for (int index = 0; index < m_cards->count(); ++index) {
        if (QWidget* card = m_cards->itemAt(index)->widget())
            found << card;
    }
    return found;
}

void ModelsSetPage::rebuild()
{
    const auto state = m_logic->loadState();
    m_notice->setVisible(state != ModelsSetLogic::LoadState::Loaded);
    // Any state but Loading picks the failure text, Loaded included, where the label is hidden
    // anyway.
    m_notice->setText(state == ModelsSetLogic::LoadState::Loading ? QStringLiteral("正在加载模型配置...")
                                                                  : QStringLiteral("模型配置加载失败，暂不能修改"));
    // Disabling the body disables the cards, pickers and add button in one go. The title bar and
    // the notice lie outside it and stay usable.
    m_body->setEnabled(m_logic->canChange());
    // Cards and stretch are appended below, so the layout has to be empty first or each rebuild
    // would add a second set.
    clearLayoutNow(m_cards);
    for (int index = 0; index < int(m_logic->modelList().size()); ++index)
        m_cards->addWidget(buildModelItem(index));
    // Takes up the spare height, which keeps a short list of cards at the top.
    m_cards->addStretch();
    for (RolePicker* picker : m_pickers)
        picker->refresh();
}

// The index has to lie within modelList(), as it does in rebuild()'s loop. The card comes back
// without a parent, and the caller's layout adopts it.
QWidget* ModelsSetPage::buildModelItem(int index)
{
    const ThemeData& theme = currentTheme();
    const ModelsSetLogic::Entry entry = m_logic->modelList()[size_t(index)];
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("modelCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#modelCard { background: %1; border: 0.5px solid #257CFF; border-radius: 10px; }")
            .arg(theme.cardColor.name()));
    auto* shadow = new QGraphicsDropShadowEffect(card);
    // The border's blue at alpha 51 of 255, which is 20 % opacity.
    shadow->setColor(QColor(0x25, 0x7C, 0xFF, 51));
    shadow->setBlurRadius(12);
    shadow->setOffset(0, 2);
    card->setGraphicsEffect(shadow);
    auto* row = new QHBoxLayout(card);
    row->setContentsMargins(20, 20, 20, 20);
    // A model without a "label" gets an empty text here rather than an exception.
    auto* label = new ElidedLabel(QString::fromStdString(entry->value("label", std::string())));
    label->setObjectName(QStringLiteral("modelLabel"));
    QFont font = label->font();
    font.setPixelSize(16);
    label->setFont(font);
    label->setColor(theme.colorScheme.onSurface);
    row->addWidget(label, 1);
    // The two tags are tested separately: a card can carry both, one or none.
    if (ModelsSetLogic::isSet(*entry, "reasoning"))
        row->addWidget(modelTag(QStringLiteral("通用模型")));
    if (ModelsSetLogic::isSet(*entry, "instructions"))
        row->addWidget(modelTag(QStringLiteral("写作增强模型")));
    auto* edit = modelCardButton(QStringLiteral("editModel"), QStringLiteral("编辑"));
    edit->setText(QStringLiteral("✎"));
    auto* remove = modelCardButton(QStringLiteral("deleteModel"), QStringLiteral("删除"));
    remove->setIcon(LineIcons::icon(LineIcons::Kind::Delete, theme.colorScheme.onSurface, 16));
    row->addWidget(edit);
    row->addSpacing(10);
    row->addWidget(remove);
    // The pointer turns null if the logic is destroyed while the card still exists, and a click
    // then does nothing. The handlers hold the entry, not the index, so they act on the model this
    // card was built for even if positions in the list have shifted.
    QPointer<ModelsSetLogic> logic = m_logic;
    connect(edit, &QToolButton::clicked, card, [logic, entry] {
        if (logic)
            openEditModelDialog(logic, entry);
    });
    connect(remove, &QToolButton::clicked, card, [logic, entry] {
        if (logic)
            openDeleteModelDialog(logic, entry);
    });
    return card;
}
