/*
 * Builds a column of conversation items from the controller's observable list and current id. A
 * change to either one discards the items and builds new ones, so no item is updated in place.
 * Clicks go the other way: an item, a button or a confirmed dialog calls the controller, and the
 * list changes only after the controller's data has changed. The two dialogs are static and work
 * from copied strings, so they need neither the column nor the item that opened them.
 */
#include "pages/project_excel/conversation_column.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/tap_area.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_excel/project_excel_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Gives a field as text whatever its JSON type: a string as it is, a missing or null field as an
// empty string, anything else in JSON form, so an id sent as 12 becomes "12". `conversation` must
// be an object, since value() throws on other types; the controller keeps only objects in its
// list.
QString conversationText(const Json& conversation, const char* key)
{
    const Json& value = conversation.value(key, Json());
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// The button comes back without a parent; the layout it is added to gives it one.
QToolButton* conversationIconButton(const QIcon& icon, const QString& tip, const QString& name)
{
    auto* button = new QToolButton;
    button->setObjectName(name);
    button->setIcon(icon);
    button->setIconSize(QSize(18, 18));
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    return button;
}

} // namespace

ConversationColumn::ConversationColumn(ProjectExcelController* controller, QWidget* parent)
    : QWidget(parent)
    , m_controller(controller)
    , m_new(new QPushButton(QStringLiteral("＋ 新建会话")))
{
    setObjectName(QStringLiteral("conversationColumn"));
    setFixedWidth(280);
    // A QWidget subclass paints its style sheet's border and background only with this attribute.
    setAttribute(Qt::WA_StyledBackground);
    // The id selector keeps the border on the column itself; a bare rule would pass down to the
    // child widgets.
    setStyleSheet(QStringLiteral("#conversationColumn { border-right: 1px solid #E5E5E5; }"));
    m_new->setObjectName(QStringLiteral("newConversation"));
    m_new->setMinimumHeight(45);
    m_new->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                        "border-radius: 8px; font-size: 15px; }"));
    connect(m_new, &QPushButton::clicked, m_controller, [this] { m_controller->createNewConversation(); });

    auto* listHost = new QWidget;
    m_list = new QVBoxLayout(listHost);
    m_list->setContentsMargins(0, 0, 0, 0);
    m_list->setSpacing(0);
    // The stretch stays the last entry and takes the spare height, which keeps the items packed at
    // the top. rebuild() relies on it being there.
    m_list->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(listHost);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    auto* top = new QVBoxLayout;
    top->setContentsMargins(16, 16, 16, 16);
    top->addWidget(m_new);
    column->addLayout(top);
    column->addWidget(scroll, 1);

    // The list decides which items exist and the id decides which one is highlighted, so a change
    // to either needs the same rebuild.
    m_controller->conversations.listen(this, [this](const auto&) { rebuild(); });
    m_controller->excelId.listen(this, [this](const auto&) { rebuild(); });
    rebuild();
}

void ConversationColumn::rebuild()
{
    for (QWidget* item : std::as_const(m_items)) {
        // An item's own tap can lead here, because switchConversation() changes the current id.
        // deleteLater() lets that item finish its handler first, and hide() takes it off the
        // screen until then.
        m_list->removeWidget(item);
        item->hide();
        item->deleteLater();
    }
    m_items.clear();
    for (const Json& conversation : m_controller->conversations()) {
        // Both sides are text made by the same rule, so a numeric id from the server still matches
        // the current id.
        const bool current = conversationText(conversation, "id") == m_controller->excelId();
        QWidget* item = buildConversationItem(conversation, current);
        // Inserts just before the trailing stretch: with only the stretch present count() is 1 and
        // the item goes to 0, the next one goes to 1, and so the server's order is kept.
        m_list->insertWidget(m_list->count() - 1, item);
        m_items.append(item);
    }
}

// Builds one item from a snapshot of its conversation. The handlers hold the controller and copied
// values, not this column or a reference into the list, which may be replaced while the item still
// exists.
QWidget* ConversationColumn::buildConversationItem(const Json& conversation, bool isCurrent)
{
    ProjectExcelController* controller = m_controller;
    const QString id = conversationText(conversation, "id");
    auto* item = new TapArea([controller, id] { controller->switchConversation(id); });
    item->setObjectName(QStringLiteral("conversationItem"));
    item->setAttribute(Qt::WA_StyledBackground);
    item->setProperty("current", isCurrent);
    // The highlight is the blue of the new-conversation button, #257CFF = (37, 124, 255), at an
    // alpha of 26 out of 255, about a tenth.
    item->setStyleSheet(QStringLiteral("#conversationItem { border-bottom: 1px solid #EEEEEE; background: %1; }")
                            .arg(isCurrent ? QStringLiteral("rgba(37, 124, 255, 26)") : QStringLiteral("transparent")));
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(16, 16, 16, 16);
    column->setSpacing(4);
    auto* line = new QHBoxLayout;
    auto* name = plainLabel(conversationText(conversation, "name"));
    name->setObjectName(QStringLiteral("conversationName"));
    name->setStyleSheet(QStringLiteral("font-weight: bold; font-size: 16px;"));
    line->addWidget(name, 1);
    auto* edit = conversationIconButton(QIcon(), QStringLiteral("编辑名称"), QStringLiteral("editName"));
    edit->setText(QStringLiteral("✎"));
    const QColor note = currentTheme().noteTextColor;
    auto* remove = conversationIconButton(LineIcons::icon(LineIcons::Kind::Delete, note, 18),
        QStringLiteral("删除会话"), QStringLiteral("deleteConversation"));
    line->addWidget(edit);
    line->addWidget(remove);
    column->addLayout(line);
    auto* time = plainLabel(conversationText(conversation, "create_time"));
    time->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(note.name()));
    column->addWidget(time);

    // With `item` as the context, the connection ends together with the item it belongs to.
    connect(
        edit, &QToolButton::clicked, item, [controller, conversation] { showEditDialog(controller, conversation); });
    connect(remove, &QToolButton::clicked, item,
        [controller, conversation] { showDeleteDialog(controller, conversation); });
    return item;
}

void ConversationColumn::showEditDialog(ProjectExcelController* controller, const Json& conversation)
{
    // Copied out because the callbacks below run on a later click, when `conversation` may no
    // longer exist.
    const QString id = conversationText(conversation, "id");
    const QString name = conversationText(conversation, "name");
    Router::instance().dialog(
        [controller, id, name] {
            auto* heading = new QWidget;
            auto* column = new QVBoxLayout(heading);
            column->setContentsMargins(0, 0, 0, 0);
            auto* title = new PlainLabel(QStringLiteral("编辑会话名称"));
            title->setStyleSheet(QStringLiteral("font-weight: bold;"));
            auto* field = new QLineEdit(name);
            field->setObjectName(QStringLiteral("conversationNameField"));
            field->setPlaceholderText(QStringLiteral("输入新的会话名称"));
            field->setMinimumWidth(320);
            column->addWidget(title);
            column->addWidget(field);
            // The dialog's widgets own the field, so the callback only watches it and reads an
            // empty text if it is gone.
            QPointer<QLineEdit> guard(field);
            return showConfirm({.titleWidget = heading,
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, id, guard] {
                        // Trimming comes before the blank test: "  Q3 " is sent as "Q3", and a
                        // text of spaces alone counts as blank.
                        const QString text = guard ? guard->text().trimmed() : QString();
                        if (text.isEmpty())
                            return; // a blank name is never sent: the dialog stays
                        // The request is started and the dialog closes without waiting for it; the
                        // new name appears when the controller has reloaded the list.
                        controller->editConversationName(id, text);
                        Router::instance().back();
                    }});
        },
        {.name = QStringLiteral("edit_conversation_name")});
}

void ConversationColumn::showDeleteDialog(ProjectExcelController* controller, const Json& conversation)
{
    const QString id = conversationText(conversation, "id");
    Router::instance().dialog(
        [controller, id] {
            return showConfirm({.title = QStringLiteral("删除会话"),
                .content = QStringLiteral("确定要删除这个会话吗？此操作不可恢复。"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [controller, id] {
                        // As with renaming, the dialog does not wait for the reply. The item stays
                        // in the column until the server confirms and the list is loaded again.
                        controller->deleteConversation(id);
                        Router::instance().back();
                    }});
        },
        {.name = QStringLiteral("delete_conversation")});
}
