/*
 * Lays out a chat composer in one of four kinds and turns the user's actions into signals for the
 * page. The constructor builds the widgets; refresh() then derives their look from the field's
 * text, the chips' state, the button-set flag and the kind, so a handler changes the state first
 * and calls refresh() after. A tap on a model chip or the web-search box alters nothing here: the
 * request goes out as a signal and the look follows when the page calls setChips(). On a resize
 * placeControls() moves the picker group beside or under the field. Dropped files and the
 * conversation's draft are handled at the end.
 */
#include "components/chat/composer_box.h"

#include "common/theme/dark_theme_provider.h"
#include "components/chat/composer_field.h"
#include "components/common/ios_switch.h"
#include "components/common/side_scroll_row.h"
#include "components/common/tap_area.h"
#include "components/common/text_button.h"
#include "components/drafts/composer_draft.h"
#include "components/line_icons/line_icons.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"

#include <QDragEnterEvent>
#include <QDropEvent>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QMimeData>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

QPushButton* composerBoxButton(const QString& text, const QString& tooltip, QWidget* parent)
{
    auto* button = new TextButton(text, parent);
    if (!tooltip.isEmpty())
        button->setToolTip(plainToolTip(tooltip));
    return button;
}

} // namespace

// The widget members without an initialiser in the class are set here for every kind, since
// refresh() uses them without a null test. m_sizeToggle and m_controls stay null in the kinds that
// lack them, and other methods test for that.
ComposerBox::ComposerBox(Kind kind, QWidget* parent)
    : QWidget(parent)
    , m_kind(kind)
    , m_field(new ComposerField(this))
    , m_pickerSlot(new QHBoxLayout)
{
    setObjectName(QStringLiteral("composerBox"));
    setAcceptDrops(true);
    // sizeHint() reports this same maximum as the preferred width, so the number sets both.
    setMaximumWidth(752);
    const bool newSession = kind == Kind::NewSession;
    // A QWidget subclass paints a style sheet's border and background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // Closed on every side: the pages keep a margin under the box, where an open bottom looks cut.
    setStyleSheet(QStringLiteral("#composerBox { border: 1px solid #D0D3D9; border-radius: 12px; }"));
    auto* column = new QVBoxLayout(this);
    // The chat and the panel kinds get the toggle. The panel never shows it, but the loop at the
    // end of refresh() hides it without a null test, so it has to exist there too.
    if (!newSession && kind != Kind::Report) {
        m_sizeToggle = composerBoxButton(QStringLiteral("⇑"), {}, this);
        m_sizeToggle->setObjectName(QStringLiteral("sizeToggle"));
        column->addWidget(m_sizeToggle, 0, Qt::AlignHCenter);
    } else {
        m_field->setPlaceholderText(QStringLiteral("请您采用“现状描述+目的”的提问方式，以获得高质量回答！"));
        m_field->setLineRange(5, 16);
    }

    // Column 0 holds the field, column 1 the picker group and column 2 the send button; row 1
    // stays empty until placeControls() moves the group there.
    m_inputGrid = new QGridLayout;
    m_inputGrid->setContentsMargins(0, 0, 0, 0);
    m_field->setMinimumWidth(kLeastFieldWidth);
    m_inputGrid->addWidget(m_field, 0, 0);
    // All spare width goes to the field; the other columns keep what their widgets need.
    m_inputGrid->setColumnStretch(0, 1);
    // A clip drawn in the theme's colour: the emoji's own grey was faint on the light ground.
    auto* attach = composerBoxButton({}, {}, this);
    attach->setIcon(LineIcons::icon(LineIcons::Kind::Attach, currentTheme().hintColor, 20));
    attach->setIconSize(QSize(20, 20));
    attach->setObjectName(QStringLiteral("attachButton"));
    auto* help = new PlainLabel(QStringLiteral("?"), this);
    help->setToolTip(QStringLiteral("目前支持docx、xlsx、pptx、pdf、txt、html、md、jpg、png、jpeg文件"));
    m_send = composerBoxButton(QStringLiteral("↑"), {}, this);
    m_send->setObjectName(QStringLiteral("sendButton"));
    m_send->setFixedSize(32, 32);
    m_send->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 6px; "
                                         "font-weight: bold; } QPushButton:disabled { background: #D0D3D9; }"));
    // The group sits in a widget of its own so that placeControls() can move it as one piece. In
    // the new-session kind m_controls stays null, and the same three parts join the bottom row
    // further down.
    if (!newSession) {
        m_controls = new QWidget(this);
        auto* controls = new QHBoxLayout(m_controls);
        controls->setContentsMargins(0, 0, 0, 0);
        controls->addLayout(m_pickerSlot);
        controls->addWidget(attach);
        controls->addWidget(help);
        m_inputGrid->addWidget(m_controls, 0, 1);
    }
    // The new-session field is at least five lines high, so the button is aligned with its bottom
    // edge there.
    m_inputGrid->addWidget(m_send, 0, 2, newSession ? Qt::AlignBottom : Qt::Alignment());
    column->addLayout(m_inputGrid);

    auto* switches = new QWidget(this);
    auto* bottom = new QHBoxLayout(switches);
    bottom->setContentsMargins(0, 0, 0, 0);
    m_general = composerBoxButton(
        QStringLiteral("通用"), QStringLiteral("通用:全能型AI助手，应对各类任务（千问模型）"), this);
    m_writing = composerBoxButton(QStringLiteral("写作增强"),
        QStringLiteral("写作增强:专业级内容创作，专为高质量写作打造。\n（此为微调的高级模型，会产生额外算力消耗）"),
        this);
    // The web-search switch in its bordered box: a tap on the box or a turn of the switch asks
    // for the other state; the page's answer moves the switch (setChips).
    m_online = new TapArea([this] { emit onlineChanged(!m_chips.isOnline); }, this);
    m_online->setObjectName(QStringLiteral("onlineBox"));
    m_online->setFixedSize(116, 30);
    m_online->setAttribute(Qt::WA_StyledBackground);
    auto* onlineLine = new QHBoxLayout(m_online);
    onlineLine->setContentsMargins(6, 0, 6, 0);
    onlineLine->setSpacing(4);
    m_onlineSwitch = new IosSwitch(m_online);
    m_onlineSwitch->setObjectName(QStringLiteral("onlineSwitch"));
    m_onlineSwitch->setFixedSize(m_onlineSwitch->sizeHint() * 0.6);
    // The switch has already turned when this runs. It is put back to the page's state before the
    // signal goes out, so a page that answers at once through setChips() has the last word. With
    // isOnline false a turn sends true, and the switch stays off until the page agrees.
    connect(m_onlineSwitch, &IosSwitch::clicked, this, [this](bool on) {
        m_onlineSwitch->setCheckedSilently(m_chips.isOnline);
        emit onlineChanged(on);
    });
    onlineLine->addWidget(m_onlineSwitch);
    m_onlineLabel = new PlainLabel(QStringLiteral("联网"), m_online);
    onlineLine->addWidget(m_onlineLabel);
    auto* onlineHelp = new PlainLabel(QStringLiteral("ⓘ"), m_online);
    onlineHelp->setObjectName(QStringLiteral("onlineHelp"));
    onlineHelp->setToolTip(QStringLiteral("开启后模型将对用户提问进行网络搜索，并根据搜索结果形成\n实时准确的回答，"
                                          "例如可询问“哪吒2今天的票房信息？”。"));
    onlineLine->addWidget(onlineHelp);
    onlineLine->addStretch();
    m_personal = composerBoxButton(QStringLiteral("个性化模块"),
        QStringLiteral("可以将自己的标准与要求进行设定，专门处理日常事务。\n如撰写内部格式的会议纪要，按照标准审核相关"
                       "文件、标准分析文件内容等等。"),
        this);
    m_buttonSet = composerBoxButton(QStringLiteral("»"), QStringLiteral("按钮集"), this);
    bottom->addWidget(m_general);
    bottom->addWidget(m_writing);
    // Added between the model chips and the loop below, which fixes its place in the row.
    if (kind == Kind::Report) {
        auto* autoWrite = composerBoxButton(
            QStringLiteral("自动撰写 ⓘ"), QStringLiteral("根据知识库中的相关内容自动撰写此章节"), this);
        autoWrite->setObjectName(QStringLiteral("autoWriteButton"));
        autoWrite->setFlat(false);
        connect(autoWrite, &QPushButton::clicked, this, &ComposerBox::autoWriteRequested);
        bottom->addWidget(autoWrite);
    }
    // The casts give the braced list a single element type, which the loop needs to deduce it.
    for (QWidget* widget :
        {static_cast<QWidget*>(m_online), static_cast<QWidget*>(m_personal), static_cast<QWidget*>(m_buttonSet)})
        bottom->addWidget(widget);
    bottom->addStretch();
    if (newSession) {
        bottom->addLayout(m_pickerSlot);
        bottom->addWidget(attach);
        bottom->addWidget(help);
    }
    column->addWidget(new SideScrollRow(switches, this));

    connect(m_field, &QPlainTextEdit::textChanged, this, &ComposerBox::refresh);
    connect(m_field, &ComposerField::attachmentsPasted, this, &ComposerBox::attachmentsPasted);
    connect(m_send, &QPushButton::clicked, this, &ComposerBox::sendRequested);
    connect(attach, &QPushButton::clicked, this, &ComposerBox::attachRequested);
    // Changing the mode alters the field's height; refresh() then turns the arrow.
    if (m_sizeToggle)
        connect(m_sizeToggle, &QPushButton::clicked, this, [this] {
            m_field->setBig(!m_field->isBig());
            refresh();
        });
    // The lambda reads m_chips at the tap, not now, so models that arrive later through setChips()
    // are the ones used.
    connect(m_general, &QPushButton::clicked, this,
        [this] { chooseChip(m_chips.generalModel, QStringLiteral("无通用模型")); });
    connect(m_writing, &QPushButton::clicked, this,
        [this] { chooseChip(m_chips.writingModel, QStringLiteral("无写作增强模型")); });
    connect(m_personal, &QPushButton::clicked, this, &ComposerBox::personalModuleRequested);
    // Unlike the chips' state this flag belongs to the box, so it flips at once without asking the
    // page.
    connect(m_buttonSet, &QPushButton::clicked, this, [this] {
        m_buttonSetShown = !m_buttonSetShown;
        refresh();
    });
    // In the other kinds the field keeps its default, where Enter inserts a line break and
    // sendPressed is not emitted.
    if (m_kind == Kind::Panel) {
        m_field->setEnterSends(true);
        connect(m_field, &ComposerField::sendPressed, this, &ComposerBox::sendRequested);
    }
    // Comes last because it touches nearly every widget made above.
    refresh();
}

// As wide as the column allows, up to the maximum: a centring layout gives a widget its hint.
QSize ComposerBox::sizeHint() const
{
    return {maximumWidth(), QWidget::sizeHint().height()};
}

// The laid-out minimum counts the group beside the field while it stands there, which would stop
// the box from shrinking to the width at which placeControls() moves it. The width is therefore
// worked out for the group under the field, wherever it is now; only the height comes from the
// layout.
QSize ComposerBox::minimumSizeHint() const
{
    const QSize laidOut = QWidget::minimumSizeHint();
    if (!m_controls)
        return laidOut;
    const QMargins margins = layout()->contentsMargins();
    // With a spacing of 6 this is 160 + 6 + 32 = 198; a group whose minimum is 240 would then
    // decide the width instead.
    const int row = kLeastFieldWidth + m_inputGrid->horizontalSpacing() + m_send->width();
    return {margins.left() + std::max(row, m_controls->minimumSizeHint().width()) + margins.right(), laidOut.height()};
}

// A new picker widens the group, so its place is worked out again without waiting for a resize.
void ComposerBox::setPicker(QWidget* picker)
{
    m_pickerSlot->addWidget(picker);
    placeControls();
}

void ComposerBox::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    placeControls();
}

void ComposerBox::placeControls()
{
    if (!m_controls)
        return;
    // The send button's room is kept while it is hidden, so typing never moves the group.
    const QMargins margins = layout()->contentsMargins();
    const int spacing = m_inputGrid->horizontalSpacing();
    // With a group 200 wide, a spacing of 6 and side margins of 11, this is 200 + 32 + 12 = 244. A
    // box 426 wide leaves the field exactly 160 and keeps the group beside it; at 425 the group
    // goes under.
    const int beside = m_controls->sizeHint().width() + m_send->width() + 2 * spacing;
    const bool under = width() - margins.left() - margins.right() - beside < kLeastFieldWidth;
    // The grid is touched only when the side changes, so an ordinary resize does not rearrange it.
    // The test uses the box's width and the group's hint, not the present place, so the move
    // itself cannot flip the answer back.
    if (under == m_controlsUnder)
        return;
    m_controlsUnder = under;
    // Takes the group out of the grid only; the widget keeps its parent and goes back in at the
    // new cell.
    m_inputGrid->removeWidget(m_controls);
    if (under)
        m_inputGrid->addWidget(m_controls, 1, 0, 1, 3, Qt::AlignRight);
    else
        m_inputGrid->addWidget(m_controls, 0, 1);
}

// The one place m_chips is written: the whole state is replaced, so the caller passes every field
// and not just the changed one.
void ComposerBox::setChips(const Chips& chips)
{
    m_chips = chips;
    refresh();
}

// Emits the value without marking the chip; the colour changes when the page sends the new state.
// An empty value means there is no such model, and `missing` is shown instead.
void ComposerBox::chooseChip(const QString& value, const QString& missing)
{
    if (value.isEmpty()) {
        Overlay::instance().showToast(missing);
        return;
    }
    emit model2Chosen(value);
}

// Can be called at any time after construction: it reads the state and sets the widgets to match,
// and does not change the text, the chips or the flag.
void ComposerBox::refresh()
{
    // Spaces and line breaks alone count as blank.
    const bool blank = m_field->toPlainText().trimmed().isEmpty();
    // The new-session button keeps its place and turns grey; in the other kinds it disappears.
    if (m_kind == Kind::NewSession)
        m_send->setEnabled(!blank);
    else
        m_send->setVisible(!blank);
    if (m_sizeToggle)
        m_sizeToggle->setText(m_field->isBig() ? QStringLiteral("⇓") : QStringLiteral("⇑"));
    const auto chipStyle = [](bool chosen) {
        return chosen ? QStringLiteral("background: #257CFF; color: white; font-weight: bold; border-radius: 4px;")
                      : QString();
    };
    // The empty test matters: with no model chosen and none offered, both strings are empty and
    // would compare equal, lighting the chip.
    m_general->setStyleSheet(chipStyle(!m_chips.model2.isEmpty() && m_chips.model2 == m_chips.generalModel));
    m_writing->setStyleSheet(chipStyle(!m_chips.model2.isEmpty() && m_chips.model2 == m_chips.writingModel));
    m_onlineSwitch->setCheckedSilently(m_chips.isOnline);
    const QString onlineColour = m_chips.isOnline ? QStringLiteral("#17B26A") : QStringLiteral("#D0D3D9");
    m_online->setStyleSheet(
        QStringLiteral("#onlineBox { border: 1px solid %1; border-radius: 6px; }").arg(onlineColour));
    m_onlineLabel->setStyleSheet(m_chips.isOnline ? QStringLiteral("color: #17B26A;") : QString());
    m_online->setVisible(m_buttonSetShown);
    m_personal->setVisible(m_buttonSetShown);
    m_buttonSet->setText(m_buttonSetShown ? QStringLiteral("«") : QStringLiteral("»"));
    // Stands after the lines that set the visibility of the web-search box and the personal
    // module, so the panel's hiding wins.
    if (m_kind == Kind::Panel)
        for (QWidget* widget :
            {static_cast<QWidget*>(m_sizeToggle), static_cast<QWidget*>(m_general), static_cast<QWidget*>(m_writing),
                static_cast<QWidget*>(m_online), static_cast<QWidget*>(m_personal), static_cast<QWidget*>(m_buttonSet)})
            widget->setVisible(false);
}

// Without the accept flag Qt delivers no drag events to `area`, and the filter would have nothing
// to catch.
void ComposerBox::addDropArea(QWidget* area)
{
    area->setAcceptDrops(true);
    area->installEventFilter(this);
}

// Passes the drag and drop events of each added area to the box's own handlers, whichever area it
// is. Returning true keeps the area from handling them as well.
bool ComposerBox::eventFilter(QObject* watched, QEvent* event)
{
    if (event->type() == QEvent::DragEnter) {
        dragEnterEvent(static_cast<QDragEnterEvent*>(event));
        return true;
    }
    if (event->type() == QEvent::Drop) {
        dropEvent(static_cast<QDropEvent*>(event));
        return true;
    }
    return QWidget::eventFilter(watched, event);
}

// Qt sends the drop only if the drag was accepted here. Any URL will do at this stage; dropEvent()
// sorts out which ones are local files.
void ComposerBox::dragEnterEvent(QDragEnterEvent* event)
{
    if (event->mimeData()->hasUrls())
        event->acceptProposedAction();
}

// Web links are left out: a drop of one local file and one link reports a single path, and a drop
// of links alone emits nothing.
void ComposerBox::dropEvent(QDropEvent* event)
{
    QStringList paths;
    for (const QUrl& url : event->mimeData()->urls())
        if (url.isLocalFile())
            paths << url.toLocalFile();
    if (!paths.isEmpty())
        emit filesDropped(paths);
    event->acceptProposedAction();
}

// Replaces the draft when the conversation changes. The old one goes first, so its pending text is
// written before the new draft can put other text in the field; on the first call the pointer is
// null and the delete does nothing.
void ComposerBox::keepDraft(std::unique_ptr<DraftStore> store)
{
    delete m_draft; // writes what the previous conversation's draft has pending
    m_draft = new ComposerDraft(
        std::move(store),
        [this](const QString& text) {
            m_field->setPlainText(text);
            // setPlainText() leaves the caret at the start, so it is moved for the user to type
            // on.
            m_field->moveCursor(QTextCursor::End);
        },
        this);
    // The draft is the connection's context, so deleting it also ends the connection and a later
    // draft does not get changes twice. Connecting after construction keeps text shown during the
    // constructor from being reported as a change.
    connect(m_field, &QPlainTextEdit::textChanged, m_draft, [this] { m_draft->changed(m_field->toPlainText()); });
}
