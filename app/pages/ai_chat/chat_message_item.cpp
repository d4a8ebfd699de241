/*
 * Builds one conversation row from a message and the controller's current state. The constructor
 * calls rebuild() and then asks the controller to load the records the message refers to.
 * rebuild() throws the old widgets away, creates the item view from inputs(), and adds decision
 * buttons if a matching record is in the right state. User actions go back to the controller
 * through callbacks that hold a guarded pointer. The buttons lie outside the layout, so
 * placeButtons() positions them after a rebuild and on every resize.
 */
#include "pages/ai_chat/chat_message_item.h"

#include "common/theme/dark_theme_provider.h"
#include "core/controller/im_controller.h"
#include "manager/im_manager.h"
#include "pages/ai_chat/ai_chat_controller.h"
#include "pages/ai_chat/task_review_form.h"

#include <QPushButton>
#include <QVBoxLayout>

namespace {

// Gives an empty string when the key is absent or its value is not a string, so callers need no
// type checks.
QString itemExText(const Json& ex, const char* key)
{
    const auto it = ex.find(key);
    return it != ex.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

Json itemEx(const Message& message)
{
    if (!message.ex)
        return Json::object();
    // The last argument turns parse exceptions off: broken text gives a discarded value, which is
    // not an object. Such text, and valid JSON such as [1], both end as an empty object, so find()
    // can be used on the result.
    auto ex = Json::parse(message.ex->toStdString(), nullptr, false);
    return ex.is_object() ? ex : Json::object();
}

// "status" compared with a number: the text "3" is no status 3.
bool itemStatusIs(const Json& record, qint64 status)
{
    const auto it = record.find("status");
    // The integer check comes before get(), and it also refuses a floating-point 3.0.
    return it != record.end() && it->is_number_integer() && it->get<qint64>() == status;
}

QPushButton* decisionButton(const QString& text, const QString& colour, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setFixedSize(60, 30);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 4px;"
                                         " font-size: 14px; }")
                              .arg(colour));
    // A child created after its parent is visible stays hidden until shown. No layout manages this
    // button, so it must be shown here.
    button->show();
    return button;
}

} // namespace

ChatMessageItem::ChatMessageItem(
    const Message& message, AiChatController* controller, CustomTypeBuilder customTypeBuilder, QWidget* parent)
    : QWidget(parent)
    , m_message(message)
    , m_controller(controller)
    , m_customTypeBuilder(std::move(customTypeBuilder))
{
    setObjectName(QStringLiteral("chatMessageItem"));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    rebuild(message);
    // Loading is requested here and not in rebuild(), so refreshing a row does not request its
    // records again. Records arriving later appear at the next rebuild().
    if (m_controller)
        m_controller->loadMessageData(message);
}

// Needs a live controller, as it is dereferenced without a check; rebuild() returns before calling
// this when the controller is gone.
velmora_common::ChatItemViewInputs ChatMessageItem::inputs() const
{
    AiChatController* c = m_controller;
    const Message message = m_message;
    velmora_common::ChatItemViewInputs in;
    in.message = message;
    try {
        const UserInfo& self = Velmora::iMManager().userInfo();
        in.selfUserID = Velmora::iMManager().userID();
        in.ownNickname = self.nickname;
        in.ownFaceUrl = self.faceURL;
    } catch (const std::logic_error&) {
        // No IM login has finished: every row is someone else's.
    }
    // The IM session's copy of the own profile follows its updates (a new name or picture).
    if (c->imLogic && c->imLogic->userInfo.value()) {
        const UserFullInfo& current = *c->imLogic->userInfo.value();
        in.ownNickname = current.nickname;
        in.ownFaceUrl = current.faceURL;
    }
    in.customViewBuilder = m_customTypeBuilder;
    in.sendStatusStream = &c->sendStatusSubject;
    in.sendProgressStream = &c->sendProgressSubject;
    in.timelineText = c->getShowTime(message);
    in.peerNickname = c->getNewestNickname(message);
    in.peerFaceUrl = c->getNewestFaceURL(message);
    in.showPeerNickname = !c->isSingleChat();
    in.inMultiSelect = c->multiSelMode();
    const ThemeData& theme = currentTheme();
    in.noteColors.text = theme.secondaryTextColor;
    // The chip ground is set for the dark theme only; in the light theme it keeps its default.
    if (theme.dark)
        in.noteColors.chipGround = theme.canvasColor;
    for (const Message& selected : c->selectedMessages())
        in.selectedIds.insert(selected.clientMsgID.value_or(QString()));
    const QPointer<AiChatController> guard(c);
    // Wraps an action so that it does nothing once the controller is destroyed. The actions
    // capture their own copy of the message, so they work on the message as it was at this rebuild
    // and do not refer to the row.
    const auto on = [guard](auto action) {
        return [guard, action] {
            if (guard)
                action(*guard);
        };
    };
    in.onTapPeerAvatar = [] {};
    in.onLongPressPeerAvatar = [] {};
    in.onLongPressOwnAvatar = [] {};
    in.onVisibleText = [](const QString&) {};
    in.onTapOwnAvatar = on([](AiChatController& ctl) { ctl.onTapRightAvatar(); });
    in.onTapContent = on([message](AiChatController& ctl) { ctl.parseClickEvent(message); });
    in.onResend = on([message](AiChatController& ctl) { ctl.failedResend(message); });
    in.onCopy = on([message](AiChatController& ctl) { ctl.copy(message); });
    in.onDelete = on([message](AiChatController& ctl) { ctl.deleteMsg(message); });
    in.onForward = on([message](AiChatController& ctl) { ctl.forward(message); });
    in.onKb = on([message](AiChatController& ctl) { ctl.onTapKbMenu(message); });
    in.onReply = on([message](AiChatController& ctl) { ctl.setQuoteMsg(message); });
    in.onRevoke = on([message](AiChatController& ctl) { ctl.revokeMsg(message); });
    in.onMultiSelect = on([message](AiChatController& ctl) { ctl.openMultiSelMode(message); });
    in.onKg = on([message](AiChatController& ctl) { ctl.onTapKgMenu(message); });
    in.onCp = on([message](AiChatController& ctl) { ctl.onTapCpMenu(message); });
    // Written out because on() makes callbacks without arguments, and this one receives the
    // checked state.
    in.onSelectChanged = [guard, message](bool checked) {
        if (guard)
            guard->multiSelMsg(message, checked);
    };
    in.onLocalNotes = [guard](const Message& noted) {
        if (guard)
            guard->messageList.keepLocalNotes(noted);
    };
    return in;
}

void ChatMessageItem::rebuild(const Message& message)
{
    m_message = message;
    // The old widgets are deleted at once, and the pointers are then cleared because
    // waitsForDecision() and placeButtons() read them. If the controller is gone, the row stays
    // empty.
    delete m_itemView;
    delete m_review;
    delete m_reject;
    delete m_approve;
    m_itemView = nullptr;
    m_review = m_reject = m_approve = nullptr;
    if (!m_controller)
        return;
    m_itemView = new velmora_common::ChatItemView(inputs(), this);
    // Copies back the exMap held by the new view, so that message() returns the same one as the
    // row on screen.
    m_message.exMap = m_itemView->message().exMap;
    layout()->addWidget(m_itemView);
    // A rebuild of a row in view: the new row shows at once (the layout skips hidden widgets).
    m_itemView->show();

    const auto ex = itemEx(message);
    const QString taskId = itemExText(ex, "task_id");
    const QString personalId = itemExText(ex, "personal_id");
    const auto& tasks = m_controller->taskRecords();
    const auto& applications = m_controller->applicationRecords();
    const QPointer<AiChatController> guard(m_controller);
    // contains() comes first, so the lookups after it run only for a record already loaded. A
    // record with status 3 that belongs to the project gets the review button; with status 2 it
    // gets none.
    if (tasks.contains(taskId) && itemStatusIs(tasks[taskId], 3) && m_controller->belongsToProject(tasks[taskId])) {
        // A copy, not a reference: the click handler keeps it and opens the form with the record
        // as it was at this rebuild.
        const auto record = tasks[taskId];
        m_review = decisionButton(QStringLiteral("审核"), QStringLiteral("#0089FF"), this);
        connect(m_review, &QPushButton::clicked, this, [record] { showReviewForm(record); });
    }
    if (applications.contains(personalId) && itemStatusIs(applications[personalId], 2)
        && m_controller->belongsToProject(applications[personalId])) {
        // A reference is enough here, because the handlers below capture just the two strings
        // taken from it.
        const auto& record = applications[personalId];
        const QString id = itemExText(record, "id");
        const QString applicant = itemExText(record, "applicant_id");
        m_reject = decisionButton(QStringLiteral("拒绝"), QStringLiteral("#FF4D4F"), this);
        m_approve = decisionButton(QStringLiteral("通过"), QStringLiteral("#0089FF"), this);
        // Rejecting sends 3 and approving sends 1. These are the decision passed to
        // auditPersonal(), separate from the record status 2 tested above.
        connect(m_reject, &QPushButton::clicked, this, [guard, id, applicant] {
            if (guard)
                guard->auditPersonal(3, id, applicant);
        });
        connect(m_approve, &QPushButton::clicked, this, [guard, id, applicant] {
            if (guard)
                guard->auditPersonal(1, id, applicant);
        });
    }
    // The margin is set back to 0 when no decision is pending, so a decided row loses its extra
    // space at the next rebuild.
    layout()->setContentsMargins(0, 0, 0, waitsForDecision() ? kButtonSpace : 0);
    placeButtons();
}

void ChatMessageItem::showReviewForm(const Json& record)
{
    TaskReviewForm::show(record);
}

void ChatMessageItem::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // The buttons hang from the bottom edge, so they must be moved whenever the height changes,
    // including when the margin set in rebuild() makes the row taller.
    placeButtons();
}

void ChatMessageItem::placeButtons()
{
    // 8 is the gap below the buttons and 30 their height from decisionButton(). In a row 120 high,
    // top is 82 and the 20-pixel margin starts at 100, so the upper 18 pixels of a button cover
    // the item view. That is why the buttons are raised.
    const int top = height() - 8 - 30;
    if (m_review) {
        m_review->move(60, top);
        m_review->raise();
    }
    if (m_reject && m_approve) {
        m_reject->move(50, top);
        // Left edge of the first button, its width of 60 and a gap of 10 give x = 120. A change of
        // the button size must be repeated here.
        m_approve->move(50 + 60 + 10, top);
        m_reject->raise();
        m_approve->raise();
    }
}
