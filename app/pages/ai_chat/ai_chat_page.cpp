#include "pages/ai_chat/ai_chat_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/floating_note/note_button_room.h"
#include "config/get_tags.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "pages/ai_chat/ai_chat_panel_slot.h"
#include "pages/ai_chat/chat_message_item.h"
#include "pages/ai_chat/drag_panel.h"
#include "pages/ai_chat/selection_toolbar.h"
#include "res/str_res.h"
#include "res/styles.h"
#include "utils/im_utils.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"
#include "utils/voice_record.h"
#include "widgets/chat/chat_list_view.h"
#include "widgets/chat/chat_tool_box.h"
#include "widgets/chat/content/chat_content_views.h"
#include "widgets/chat/content/chat_page_parts.h"
#include "widgets/chat/emoji/chat_emoji_view.h"
#include "widgets/chat/hint/chat_hint_text_view.h"
#include "widgets/chat/input/chat_input_box.h"
#include "widgets/chat/text/chat_text.h"
#include "widgets/chat/voice/chat_voice_record_bar.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

namespace {

QString pageJsonText(const Json& json, const char* key)
{
    const auto it = json.find(key);
    if (it == json.end())
        return {};
    return it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString::fromStdString(it->dump());
}

QLabel* pageHintLabel(const QString& text)
{
    auto* label = plainLabel(text);
    label->setAlignment(Qt::AlignCenter);
    label->setFont(velmora_common::Styles::ts_8E9AB0_12sp().font());
    label->setStyleSheet(QStringLiteral("color: #8E9AB0; padding: 6px;"));
    return label;
}

QString bannerText(qint64 status)
{
    switch (status) {
    case 3:
        return QStringLiteral("项目已结束");
    case 2:
        return QStringLiteral("项目已解散");
    case 1:
        return QStringLiteral("项目被禁用");
    default:
        return {};
    }
}

} // namespace

AiChatPage::AiChatPage(QWidget* parent)
    : QWidget(parent)
{
    setObjectName(QStringLiteral("aiChatPage"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    m_chatCom = new ChatCom(this);
    column->addWidget(m_chatCom);
    // The first frame shows the newest messages: the page enters once their page has come.
    if (AiChatController* c = m_chatCom->controller(); c && c->messageList.rowCount() == 0) {
        framework::holdFirstFrame(this);
        connect(c, &AiChatController::historyLoaded, this, [this] { framework::releaseFirstFrame(this); });
    }
}

ChatCom::ChatCom(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<AiChatController>(velmora_common::GetTags::lastChatTag()))
{
    logger::debug(QStringLiteral("ChatCom 初始化"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    if (!m_controller) {
        column->addWidget(pageHintLabel(QStringLiteral("会话加载失败")));
        return;
    }
    column->addWidget(buildTitleBar());
    m_body = new QWidget;
    auto* bodyColumn = new QVBoxLayout(m_body);
    bodyColumn->setContentsMargins(0, 0, 0, 0);
    m_bottom = new QWidget;
    m_bottomColumn = new QVBoxLayout(m_bottom);
    m_bottomColumn->setContentsMargins(0, 0, 0, 0);
    m_bottomColumn->setSpacing(0);
    bodyColumn->addWidget(
        new velmora_common::WaterMarkBgView(QString(), currentTheme().colorScheme.background, buildList(), m_bottom));
    column->addWidget(m_body, 1);
    buildBottom();

    m_dragPanel = new DragPanel(m_controller, m_body);
    m_toolbar = new SelectionToolbar(m_controller, m_body);
    AiChatController* c = m_controller;
    c->chatName.listen(this, [this](const QString&) { refreshTitle(); });
    c->memberCount.listen(this, [this](qint64) { refreshTitle(); });
    c->multiSelMode.listen(this, [this](bool on) {
        m_close->setVisible(on);
        m_more->setVisible(!on);
        if (m_inputBox)
            m_inputBox->setMultiSelect(on);
        m_list->refreshRows();
    });
    c->selectedMessages.listen(this, [this](const QList<Message>&) { m_list->refreshRows(); });
    c->taskRecords.listen(this, [this](const auto&) { m_list->refreshRows(); });
    c->applicationRecords.listen(this, [this](const auto&) { m_list->refreshRows(); });
    c->quoteText.listen(this, [this](const QString& text) {
        if (m_inputBox)
            m_inputBox->setQuoteText(text);
    });
    c->inGroup.listen(this, [this](bool) { buildBottom(); });
    c->dragFiles.listen(this, [this](const QStringList&) { refreshDragPanel(); });
    c->dragPanelVisible.listen(this, [this](bool) { refreshDragPanel(); });
    c->toolbarVisible.listen(this, [this](bool) { refreshToolbar(); });
    c->toolbarLeft.listen(this, [this](double) { refreshToolbar(); });
    c->toolbarTop.listen(this, [this](double) { refreshToolbar(); });
    c->watch(this, [this] { buildBottom(); });
    c->watch(this, QStringLiteral("counter"), [this] { m_list->refreshRows(); });
    refreshTitle();
    refreshDragPanel();
    refreshToolbar();
}

AiChatController* ChatCom::controller() const
{
    return m_controller;
}

QWidget* ChatCom::buildTitleBar()
{
    auto* bar = new QWidget;
    bar->setObjectName(QStringLiteral("aiChatAppBar"));
    bar->setFixedHeight(44);
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, currentTheme().cardColor);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(8, 0, 8, 0);
    const auto flat = [](const QString& text) {
        auto* button = new QPushButton(text);
        button->setFlat(true);
        button->setCursor(Qt::PointingHandCursor);
        button->setFixedSize(36, 36);
        button->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 20px; }"));
        return button;
    };
    m_back = flat(QStringLiteral("‹"));
    m_title = plainLabel();
    m_title->setAlignment(Qt::AlignCenter);
    m_title->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    m_close = flat(QStringLiteral("✕"));
    m_more = flat(QStringLiteral("⋯"));
    m_close->setVisible(false);
    row->addWidget(m_back);
    row->addWidget(m_title, 1);
    row->addWidget(m_close);
    row->addWidget(m_more);
    QPointer<AiChatController> c = m_controller;
    connect(m_back, &QPushButton::clicked, this, [c] {
        if (c)
            c->exit();
    });
    connect(m_close, &QPushButton::clicked, this, [c] {
        if (c)
            c->closeMultiSelMode();
    });
    return bar;
}

void ChatCom::refreshTitle()
{
    const QString title = m_controller->title();
    m_title->setText(m_title->fontMetrics().elidedText(title, Qt::ElideRight, std::max(80, width() - 120)));
    m_title->setToolTip(plainToolTip(title));
}

QWidget* ChatCom::buildList()
{
    QPointer<AiChatController> c = m_controller;
    m_list = new velmora_common::ChatListView(
        &m_controller->messageList,
        [this](const Message& message, int) -> QWidget* {
            return new ChatMessageItem(
                message, m_controller, [this](const Message& custom) { return _buildCustomTypeItemView(custom); });
        },
        [c]() -> QCoro::Task<bool> {
            if (!c)
                co_return false;
            co_return co_await c->onScrollToBottomLoad();
        },
        [c] {
            if (c)
                c->onScrollToTop();
        });
    m_list->setItemRefresher([](QWidget* row, const Message& message) {
        if (auto* item = qobject_cast<ChatMessageItem*>(row))
            item->rebuild(message);
    });
    QPointer<velmora_common::ChatListView> list = m_list;
    m_controller->scrollOffset
        = [list]() -> std::optional<int> { return list ? std::optional<int>(list->offset()) : std::nullopt; };
    m_controller->jumpToNewest = [list] {
        if (list)
            list->setOffset(0);
    };
    qApp->installEventFilter(this);
    return m_list;
}

void ChatCom::buildBottom()
{
    while (QLayoutItem* item = m_bottomColumn->takeAt(0)) {
        if (QWidget* widget = item->widget(); widget && widget != m_inputArea)
            widget->deleteLater();
        delete item;
    }
    m_noReply = nullptr;
    m_banner = nullptr;
    AiChatController* c = m_controller;
    if (c->showNoReply) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        m_noReply = new QPushButton(QStringLiteral("不再回复"));
        m_noReply->setCursor(Qt::PointingHandCursor);
        m_noReply->setStyleSheet(QStringLiteral("QPushButton { background: #0089FF; color: white; border: none; "
                                                "border-radius: 12px; padding: 4px 12px; }"));
        QPointer<AiChatController> guard(c);
        connect(m_noReply, &QPushButton::clicked, this, [guard] {
            if (guard)
                guard->onTapNoReply();
        });
        row->addWidget(m_noReply);
        row->setContentsMargins(0, 4, floating_note::kRightClearance, 4); // clear of the note's button
        auto* holder = new QWidget;
        holder->setLayout(row);
        m_bottomColumn->addWidget(holder);
    }
    const bool readOnly = c->userID() == QStringLiteral("admin") || c->pageType == QStringLiteral("look");
    const QString banner = c->groupInfo ? bannerText(c->groupInfo->status.value_or(0)) : QString();
    if (readOnly) {
        if (m_inputArea)
            m_inputArea->hide();
        return;
    }
    if (!banner.isEmpty()) {
        if (m_inputArea)
            m_inputArea->hide();
        m_banner = plainLabel(banner);
        m_banner->setObjectName(QStringLiteral("groupBanner"));
        m_banner->setFixedHeight(60);
        m_banner->setAlignment(Qt::AlignCenter);
        m_banner->setStyleSheet(QStringLiteral("background: rgba(0, 0, 0, 0.35); color: #C8CDD6; font-size: 15px;"));
        m_bottomColumn->addWidget(m_banner);
        return;
    }
    QWidget* input = buildInputArea();
    m_inputBox->setDisabled(c->isInvalidGroup());
    m_inputBox->setMultiSelect(c->multiSelMode());
    input->show();
    m_bottomColumn->addWidget(input);
}

QWidget* ChatCom::buildInputArea()
{
    if (m_inputArea)
        return m_inputArea;
    QPointer<AiChatController> c = m_controller;
    const QColor background = currentTheme().colorScheme.background;
    const QColor onSurface = currentTheme().colorScheme.onSurface;
    velmora_common::ChatInputBoxInputs in;
    in.atNameMap = c->atNameMap;
    in.inputStyle = {onSurface, 17};
    in.backgroundColor = background;
    in.cardColor = currentTheme().cardColor;
    in.iconColor = currentTheme().primaryColor;
    in.toolbox = [c] {
        velmora_common::ChatToolBox::Callbacks callbacks;
        const auto run = [c](auto action) {
            return [c, action] {
                if (c)
                    action(*c);
            };
        };
        callbacks.onTapAlbum = run([](AiChatController& ctl) { ctl.onTapAlbum(); });
        callbacks.onTapCamera = run([](AiChatController& ctl) { ctl.onTapCamera(); });
        callbacks.onTapFile = run([](AiChatController& ctl) { ctl.onTapFile(); });
        callbacks.onTapLocation = run([](AiChatController& ctl) { ctl.onTapLocation(); });
        callbacks.onTapCall = run([](AiChatController& ctl) { ctl.call(); });
        return new velmora_common::ChatToolBox(callbacks);
    };
    in.emojiView = [](QTextEdit* field) { return new velmora_common::ChatEmojiView(field); };
    in.voiceRecordBar = new velmora_common::ChatVoiceRecordBar({.onLongPressStart =
                                                                       [c](const auto&) {
                                                                           if (c && c->voiceRecord)
                                                                               c->voiceRecord->start();
                                                                       },
                                                                   .onLongPressEnd =
                                                                       [c](const auto&) {
                                                                           if (c && c->voiceRecord)
                                                                               c->voiceRecord->stop();
                                                                       },
                                                                   .onLongPressMoveUpdate = [](const auto&) {}},
        background, {onSurface, 15});
    in.multiSelectToolbox = new velmora_common::ChatMultiSelToolbox(
        [c] {
            if (c)
                c->mergeDelete();
        },
        [c] {
            if (c)
                c->sendMergeMsg();
        });
    in.onSend = [c](const QString&) {
        if (c)
            c->sendTextMsg();
    };
    in.onTapAi = [this](const QString& text) { onTapAi(text); };
    in.onClearQuote = [c] {
        if (c)
            c->setQuoteMsg(std::nullopt);
    };
    in.onPasteFile = [c](const QString& path) {
        if (c)
            c->getDragFile({path});
    };
    auto* drop = new FileDropArea([c](const QStringList& files) {
        if (c)
            c->getDragFile(files);
    });
    auto* dropColumn = new QVBoxLayout(drop);
    dropColumn->setContentsMargins(0, 0, 0, 0);
    m_inputArea = drop;
    m_inputBox = new velmora_common::ChatInputBox(std::move(in), drop);
    dropColumn->addWidget(m_inputBox);
    m_inputBox->setQuoteText(c->quoteText());

    // The field and the controller's input mirror each other.
    auto* field = m_inputBox->textField();
    connect(field, &QTextEdit::textChanged, this, [this, field] {
        if (m_syncingInput || !m_controller)
            return;
        m_syncingInput = true;
        m_controller->inputCtrl.setText(field->rawText());
        m_syncingInput = false;
    });
    connect(&c->inputCtrl, &AiChatInput::textChanged, field, [this, field](const QString& text) {
        if (m_syncingInput)
            return;
        m_syncingInput = true;
        field->setRawText(text);
        m_syncingInput = false;
    });
    connect(&c->inputCtrl, &AiChatInput::focusRequested, field, [field] { field->setFocus(); });
    field->installEventFilter(this);
    return drop;
}

void ChatCom::onTapAi(const QString&)
{
    if (!m_controller)
        return;
    const QString text = m_controller->inputCtrl.text();
    if (text.trimmed().isEmpty())
        return;
    AiChatPanelSlot::open({{"text", text.toStdString()}, {"pageName", "ai_chat"}});
}

std::optional<velmora_common::CustomTypeInfo> ChatCom::_buildCustomTypeItemView(const Message& message) const
{
    const auto parsed = velmora_common::IMUtils::parseCustomMessage(message);
    if (!parsed || !parsed->is_object())
        return std::nullopt;
    const auto viewType = parsed->find("viewType");
    if (viewType == parsed->end() || !viewType->is_number_integer())
        return std::nullopt;
    QPointer<AiChatController> c = m_controller;
    switch (viewType->get<int>()) {
    case 901:
        return velmora_common::CustomTypeInfo{
            new velmora_common::ChatCallItemView(pageJsonText(*parsed, "content"), pageJsonText(*parsed, "type")), true,
            true};
    case 910:
        return velmora_common::CustomTypeInfo{
            new velmora_common::ChatFriendRelationshipAbnormalHintView(true, false, QString(), {}), false, false};
    case 911:
        return velmora_common::CustomTypeInfo{
            new velmora_common::ChatFriendRelationshipAbnormalHintView(false, true, c ? c->chatName() : QString(),
                [c] {
                    if (c)
                        c->sendFriendVerification();
                }),
            false, false};
    case 912:
        return velmora_common::CustomTypeInfo{
            pageHintLabel(velmora_common::StrRes::removedFromGroupHint()), false, false};
    case 913:
        return velmora_common::CustomTypeInfo{pageHintLabel(velmora_common::StrRes::groupDisbanded()), false, false};
    default:
        return std::nullopt;
    }
}

bool ChatCom::eventFilter(QObject* watched, QEvent* event)
{
    if (m_controller && m_inputBox && watched == m_inputBox->textField()) {
        if (event->type() == QEvent::FocusIn)
            m_controller->inputCtrl.reportFocus(true);
        else if (event->type() == QEvent::FocusOut)
            m_controller->inputCtrl.reportFocus(false);
    }
    if (m_controller && m_list
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonRelease)) {
        auto* widget = qobject_cast<QWidget*>(watched);
        const auto* mouse = static_cast<QMouseEvent*>(event);
        // Each press and release once, however far it propagates.
        const bool inList = widget && (widget == m_list->viewport() || m_list->viewport()->isAncestorOf(widget));
        const auto seen = std::make_pair(int(event->type()), mouse->timestamp());
        if (inList && seen != m_lastPointerEvent) {
            m_lastPointerEvent = seen;
            if (event->type() == QEvent::MouseButtonPress)
                onListPress(widget);
            else
                onListRelease(widget->mapTo(this, mouse->position()));
        }
    }
    return QWidget::eventFilter(watched, event);
}

void ChatCom::onListPress(QWidget* pressed)
{
    m_controller->closeToolBar();
    for (auto* text : m_list->viewport()->findChildren<velmora_common::MatchTextView*>())
        if (text != pressed)
            text->clearSelection();
}

void ChatCom::onListRelease(const QPointF& inPage)
{
    QString selected;
    for (auto* text : m_list->viewport()->findChildren<velmora_common::MatchTextView*>())
        if (const QString part = text->selectedText(); !part.isEmpty())
            selected = part;
    logger::debug(QStringLiteral("选中文本: ") + log_mask::text(selected.toUtf8()));
    m_controller->selectTextChange(selected);
    logger::debug(QStringLiteral("onTapUp ") + log_mask::text(m_controller->selectedText.toUtf8()));
    if (m_controller->selectedText.isEmpty()) {
        m_controller->closeToolBar();
        return;
    }
    // The pointer from the top-left corner of the content area below the window's title strip,
    // which the page fills once it has slid in; the toolbar is placed in the page body. Measured
    // from the page, not from the window: a release while the page still slides in would count
    // the page's passing offset and leave the toolbar that far right of the pointer.
    m_controller->openToolBar();
    m_controller->changePosition(inPage.x(), inPage.y());
}

void ChatCom::refreshDragPanel()
{
    if (!m_dragPanel)
        return;
    m_dragPanel->refresh();
    m_dragPanel->setVisible(m_controller->dragPanelVisible());
    placeOverlays();
}

void ChatCom::refreshToolbar()
{
    if (!m_toolbar)
        return;
    m_toolbar->setVisible(m_controller->toolbarVisible());
    placeOverlays();
}

void ChatCom::placeOverlays()
{
    if (m_dragPanel) {
        m_dragPanel->move((m_body->width() - m_dragPanel->width()) / 2, (m_body->height() - m_dragPanel->height()) / 2);
        m_dragPanel->raise();
    }
    if (m_toolbar && m_controller) {
        m_toolbar->move(int(m_controller->toolbarLeft()), int(m_controller->toolbarTop()));
        m_toolbar->raise();
    }
}

void ChatCom::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    if (m_controller && m_title)
        refreshTitle();
    placeOverlays();
}
