/*
 * Lays out the expert panel's header and expert strip, and leaves messages, files and input to
 * PanelChatBody in the same column. Clicks call the controller; the controller announces update
 * ids; the watchers set up in the constructor then repaint the matching part from the controller's
 * fields. The preview pane's place depends on the size of the view, so it is worked out again
 * after a resize as well as after a full refresh.
 */
#include "components/expert/chat/expert_chat_view.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/common/flow_layout.h"
#include "components/expert/chat/expert_chat_view_controller.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

const QString kExpertChatView = QStringLiteral("chatView");
const QString kExpertStripId = QStringLiteral("expertView");
const QString kExpertHeaderId = QStringLiteral("modelView");
const QString kExpertAssociationHelp = QStringLiteral(
    "开启后，AI专家将结合您的AI知识库资料进行更为专业的回答。\n注意:关联的是AI知识库实时状态，请提前勾选好对应文件。");

QPushButton* expertFlatButton(const QString& text, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFlat(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

// The expert picker and the knowledge base box: one row where the panel is wide enough, else one
// under the other. It asks for one row (a flow layout's own hint is its narrowest).
class ExpertStrip : public QWidget {
public:
    // Shared by the flow layout and sizeHint, so that the width asked for matches the gap really
    // laid out.
    static constexpr int kSpacing = 10;

    explicit ExpertStrip(QWidget* parent)
        : QWidget(parent)
    {
        auto* row = new FlowLayout(this, kSpacing, 6);
        row->setContentsMargins(0, 0, 0, 0);
    }

    QSize sizeHint() const override
    {
        // Adds up the items as if they stood in one row, with the gap counted between items and
        // not before the first. The picker at 180 and the knowledge base box at 176 give 180 + 10
        // + 176 = 366; the height is that of the taller one.
        QSize row(0, 0);
        for (int index = 0; index < layout()->count(); ++index) {
            const QSize item = layout()->itemAt(index)->sizeHint();
            row = {row.width() + (index > 0 ? kSpacing : 0) + item.width(), std::max(row.height(), item.height())};
        }
        return row;
    }
};

} // namespace

ExpertChatView::ExpertChatView(const QString& projectId, QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().put(std::make_unique<ExpertChatViewController>()))
{
    setObjectName(kExpertChatView);

    m_column = new QWidget(this);
    auto* column = new QVBoxLayout(m_column);
    column->setContentsMargins(10, 0, 0, 10);
    column->setSpacing(0);
    column->addWidget(buildHeader());
    column->addSpacing(20);
    column->addWidget(buildExpertBox(), 0, Qt::AlignHCenter);
    column->addSpacing(10);
    // Built before the watchers and the first refresh, since both use m_body. The project id is
    // passed as a getter because initState, which receives the project, runs only further down.
    m_body = std::make_unique<PanelChatBody>(
        PanelChatBody::Parts{.engine = &m_controller->engine(),
            .preview = &m_controller->preview(),
            .attachments = &m_controller->attachments(),
            .projectId = [this] { return m_controller ? m_controller->projectId : QString(); }},
        this, m_column, column);
    m_body->onEachCard([this](MessageCard* card) {
        connect(card, &MessageCard::recommendationChosen, this, [this](const QString& question) {
            if (m_controller)
                m_controller->expertMsg(question);
        });
    });

    // The watchers stand before initState so that updates announced during start-up reach this
    // view. The plain refresh() afterwards paints what the controller holds even if nothing was
    // announced. The view's own id repaints everything, the strip's and the header's ids just
    // their part.
    m_controller->watch(this, kExpertChatView, [this] { refresh(); });
    m_controller->watch(this, kExpertStripId, [this] { refreshExpertBox(); });
    m_controller->watch(this, kExpertHeaderId, [this] { refreshHeader(); });
    m_controller->watch(this, [this] { m_body->refreshFiles(); });
    m_controller->initState(projectId);
    refresh();
}

ExpertChatViewController* ExpertChatView::controller() const
{
    return m_controller;
}

ExpertChatView::~ExpertChatView() = default; // the body takes the column and the pane

QWidget* ExpertChatView::buildHeader()
{
    auto* header = new QWidget(m_column);
    header->setObjectName(QStringLiteral("expertHeader"));
    header->setFixedHeight(panel_layout::kHeaderHeight);
    auto* column = new QVBoxLayout(header);
    column->setSpacing(2);
    m_title = expertFlatButton({}, header);
    m_title->setObjectName(QStringLiteral("projectTitle"));
    m_title->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 12px;"));
    connect(m_title, &QPushButton::clicked, this, [] { Router::instance().back(); });
    m_expertButton = expertFlatButton({}, header);
    m_expertButton->setObjectName(kExpertHeaderId);
    m_expertButton->setMaximumWidth(230);
    m_expertButton->setStyleSheet(
        QStringLiteral("QPushButton { font-weight: bold; font-size: 16px; border-radius: 6px;"
                       " padding: 2px 8px; } QPushButton:hover { background: palette(midlight); }"));
    connect(m_expertButton, &QPushButton::clicked, this, &ExpertChatView::openHeaderMenu);
    column->addWidget(m_title, 0, Qt::AlignHCenter);
    column->addWidget(m_expertButton, 0, Qt::AlignHCenter);
    return header;
}

QWidget* ExpertChatView::buildExpertBox()
{
    auto* strip = new ExpertStrip(m_column);
    strip->setObjectName(kExpertStripId);
    QLayout* row = strip->layout();
    m_expertPicker = expertFlatButton({}, strip);
    m_expertPicker->setObjectName(QStringLiteral("expertPicker"));
    m_expertPicker->setFixedWidth(180);
    m_expertPicker->setFlat(false);
    // The menu is built from the controller's list at the moment of the click, so the picker
    // itself holds no entries that could grow stale.
    connect(m_expertPicker, &QPushButton::clicked, this, &ExpertChatView::openExpertMenu);
    row->addWidget(m_expertPicker);

    m_associationBox = new QWidget(strip);
    m_associationBox->setObjectName(QStringLiteral("associationBox"));
    m_associationBox->setFixedSize(176, 30);
    m_associationBox->setCursor(Qt::PointingHandCursor);
    m_associationBox->setAttribute(Qt::WA_StyledBackground);
    // Makes the whole box act as the switch: releases over it, or passed up to it by a child that
    // ignores them, arrive in eventFilter.
    m_associationBox->installEventFilter(this);
    auto* box = new QHBoxLayout(m_associationBox);
    box->setContentsMargins(6, 1, 6, 1); // clear of the border
    m_associationSwitch = new QCheckBox(m_associationBox);
    m_associationSwitch->setObjectName(QStringLiteral("associationSwitch"));
    // Uses clicked and not toggled: refreshExpertBox calls setChecked, which emits toggled but not
    // clicked. With toggled, a repaint that changes the mark would count as a user's choice and
    // save the setting again.
    connect(m_associationSwitch, &QCheckBox::clicked, this, [this](bool on) { m_controller->isConnectPKGChange(on); });
    m_associationText = new PlainLabel(QStringLiteral("关联AI知识库"), m_associationBox);
    auto* help = new PlainLabel(QStringLiteral("ⓘ"), m_associationBox);
    help->setToolTip(kExpertAssociationHelp);
    box->addWidget(m_associationSwitch);
    box->addStretch();
    box->addWidget(m_associationText);
    box->addWidget(help);
    row->addWidget(m_associationBox);
    return strip;
}

void ExpertChatView::refresh()
{
    refreshHeader();
    refreshExpertBox();
    m_body->refreshFiles();
    MessageList* list = m_body->list();
    chat_card::ViewState state = list->viewState();
    // This runs at each full refresh, so the list gets a new view state only when the questions
    // differ. The state is read, changed in one field and put back, which keeps the other fields
    // as they were.
    if (state.greetingQuestions != m_controller->recommendList) {
        state.greetingQuestions = m_controller->recommendList;
        list->setViewState(state);
    }
    m_body->placePanes();
}

void ExpertChatView::refreshHeader()
{
    const QString name = m_controller->projectInfo.name;
    m_title->setText(name.isEmpty() ? QStringLiteral("项目管理") : name);
    const QString label = m_controller->expertLabel();
    // The name is cut at 200 pixels, which leaves 30 of the button's 230 for the arrow and the
    // padding.
    m_expertButton->setText(
        m_expertButton->fontMetrics().elidedText(label, Qt::ElideRight, 200) + QStringLiteral(" ⌄"));
}

void ExpertChatView::refreshExpertBox()
{
    const ExpertChatViewController& c = *m_controller;
    m_expertPicker->setText(QStringLiteral("选择专家  ") + c.expertName);
    // The dark theme's raised button ground is a mid grey: the picker writes in the theme's text colour there.
    const ThemeData& theme = currentTheme();
    // The dark theme is tested first and uses one colour with or without an expert. On the light
    // theme an empty expert id gives grey and a chosen one blue.
    m_expertPicker->setStyleSheet(QStringLiteral("color: %1;")
                                      .arg(theme.dark                ? theme.colorScheme.onSurface.name()
                                              : c.expertId.isEmpty() ? QStringLiteral("#86909C")
                                                                     : QStringLiteral("#257CFF")));
    // Puts the mark back in line with the controller, which also covers a change made by a click
    // on the box or by a newly loaded project record.
    m_associationSwitch->setChecked(c.isConnectPKG);
    const QString green = QStringLiteral("#00B42A");
    // On the light ground the label takes a deeper green, so it reads.
    const QString textGreen = theme.dark ? green : QStringLiteral("#008A20");
    m_associationText->setStyleSheet(
        QStringLiteral("color: %1;").arg(c.isConnectPKG ? textGreen : QStringLiteral("#86909C")));
    m_associationBox->setStyleSheet(QStringLiteral("#associationBox { border: 1px solid %1; border-radius: 6px; }")
                                        .arg(c.isConnectPKG ? green : QStringLiteral("#C9CDD4")));
}

void ExpertChatView::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The body places the panes from the view's new size, so the base class handles the event
    // first.
    if (m_controller)
        m_body->placePanes();
}

void ExpertChatView::openHeaderMenu()
{
    // The menu's action holds its own guarded pointer to the controller and not the view, so it
    // still has an answer, "nothing deleted", when the controller has gone by the time it is
    // chosen.
    PanelChatBody::openDeleteMenu(m_expertButton, [controller = m_controller]() -> QCoro::Task<bool> {
        return controller ? controller->resetChat() : PanelChatBody::nothingDeleted();
    });
}

void ExpertChatView::openExpertMenu()
{
    // The lambda captures nothing on purpose: its parameter is copied into the coroutine's frame,
    // while a capture would die with the temporary lambda at the first suspension.
    [](QPointer<ExpertChatView> self) -> QCoro::Task<void> {
        const QPoint at = self->m_expertPicker->mapToGlobal(QPoint(0, self->m_expertPicker->height()));
        QList<PopupMenuItem> items;
        for (const auto& entry : self->m_controller->expertList) {
            const QString value = QString::fromStdString(entry.value("value", std::string()));
            // The entries without the tick start with spaces, so the labels stay roughly in line
            // with the ticked one.
            const QString mark = value == self->m_controller->expertId ? QStringLiteral("✓ ") : QStringLiteral("   ");
            items.append(PopupMenuItem{
                .text = mark + QString::fromStdString(entry.value("label", std::string())), .value = QVariant(value)});
        }
        const QVariant chosen = co_await Router::instance().popupMenu(at, items);
        // The view can be closed while the menu is open, hence the test of self; an invalid answer
        // leaves the expert as it is.
        if (self && chosen.isValid())
            self->m_controller->expertChange(chosen.toString());
    }(this);
}

bool ExpertChatView::eventFilter(QObject* watched, QEvent* event)
{
    if (m_controller && watched == m_associationBox && event->type() == QEvent::MouseButtonRelease) {
        // The new value is the opposite of the controller's flag, not of the check box, which is
        // repainted from that flag. A left click on the check box is taken by the check box itself
        // and does not come here, so one click flips the value once.
        m_controller->isConnectPKGChange(!m_controller->isConnectPKG);
        return true;
    }
    return QWidget::eventFilter(watched, event);
}
