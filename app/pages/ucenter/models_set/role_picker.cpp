/*
 * Shows one role's chosen model on a tool button and lets the user pick another from its menu.
 * refresh() redraws the face from the logic and decides whether the button has a menu at all;
 * fillMenu() runs whenever that menu is about to show, so the items match the list of that moment.
 * Hovering takes a detour through the logic: the event filter reports enter and leave, the watch
 * on the hover id calls refresh(), and refresh() reads the flag back as a tint.
 */
#include "pages/ucenter/models_set/role_picker.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "framework/plain_label.h"
#include "pages/ucenter/models_set/models_set_logic.h"

#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPointer>

RolePicker::RolePicker(ModelsSetLogic* logic, int role, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_role(role)
    , m_face(new QToolButton)
    , m_choice(new ElidedLabel)
{
    // The role is an index into kRoles and has to lie within it; ModelsSetPage passes 0 to 7.
    const ModelsSetLogic::Role& spec = ModelsSetLogic::kRoles[size_t(role)];
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(10);
    auto* label = plainLabel(QString::fromUtf8(spec.label));
    label->setObjectName(QStringLiteral("rolePickerLabel"));
    row->addWidget(label);

    m_face->setObjectName(QStringLiteral("rolePickerFace"));
    m_face->setCursor(Qt::PointingHandCursor);
    m_face->setPopupMode(QToolButton::InstantPopup);
    m_face->setMinimumHeight(34);
    // The layout inside does not size a tool button: the face is 170 pixels wide.
    m_face->setFixedWidth(170);
    // Enter and Leave are delivered to the button, not to this widget, so they are caught by a
    // filter. The label beside the face does not count as hovering.
    m_face->installEventFilter(this);
    auto* inside = new QHBoxLayout(m_face);
    inside->setContentsMargins(8, 0, 6, 0);
    inside->setSpacing(4);
    // The text and the chevron lie on top of the button; mouse events pass through them to the
    // face.
    m_choice->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(m_choice, 1);
    auto* chevron = new PlainLabel(QStringLiteral("▾"));
    chevron->setAttribute(Qt::WA_TransparentForMouseEvents);
    inside->addWidget(chevron);
    auto* help = new PlainLabel(QStringLiteral("ⓘ"));
    help->setObjectName(QStringLiteral("rolePickerHelp"));
    // The help icon keeps its mouse events, unlike the other two labels, because a widget
    // transparent to them gets no tooltip.
    help->setToolTip(plainToolTip(QString::fromUtf8(spec.tooltip)));
    inside->addWidget(help);
    row->addWidget(m_face);
    row->addStretch();
    refresh();
    // Covers the hover flag alone; changes of the list or the role arrive when ModelsSetPage calls
    // refresh() in its rebuild.
    m_logic->watch(this, ModelsSetLogic::kRoleHoverId, [this] { refresh(); });
}

QString RolePicker::choiceText() const
{
    return m_choice->text();
}

void RolePicker::refresh()
{
    const ThemeData& theme = currentTheme();
    const std::optional<QString> chosen = m_logic->roleLabel(m_role);
    const QString text = chosen.value_or(QStringLiteral("请选择模型"));
    m_choice->setText(text); // cut with an ellipsis at the width the face leaves it
    m_choice->setColor(chosen ? theme.primaryColor : theme.secondaryTextColor);
    m_face->setStyleSheet(
        QStringLiteral("QToolButton { border: 0.5px solid #9E9E9E; border-radius: 8px; background: "
                       "%1; } QToolButton::menu-indicator { image: none; }")
            .arg(m_logic->isHovered(m_role) ? QStringLiteral("rgba(66, 66, 66, 26)") : QStringLiteral("transparent")));

    // The menu is filled when it opens: a refresh while it shows leaves it alone.
    if (m_logic->modelList().empty()) {
        // Without a menu a click on the face opens nothing. Deleting is a no-op when there was
        // none.
        delete m_face->menu();
        m_face->setMenu(nullptr);
    } else if (!m_face->menu()) {
        auto* menu = new QMenu(m_face);
        // Connected once per menu, as this branch runs only while the face has none; a second
        // connection would fill the menu twice at each opening.
        connect(menu, &QMenu::aboutToShow, this, &RolePicker::fillMenu);
        m_face->setMenu(menu);
    }
}

// Needs the face to have a menu, so it must not be called while the model list is empty.
void RolePicker::fillMenu()
{
    const ThemeData& theme = currentTheme();
    QMenu* menu = m_face->menu();
    menu->clear();
    menu->setStyleSheet(QStringLiteral("QMenu { background: %1; } QMenu::item { min-height: 48px; padding: 0 16px; "
                                       "color: %2; } QMenu::item:checked { background: #333333; color: white; }")
                            .arg(theme.dialogBackgroundColor.name(), theme.primaryColor.name()));
    const Json own = m_logic->role(m_role).value("value", Json());
    QPointer<ModelsSetLogic> logic = m_logic;
    const int role = m_role;
    for (const ModelsSetLogic::Entry& entry : m_logic->modelList()) {
        const QString label = QString::fromStdString(entry->value("label", std::string()));
        const Json value = entry->value("value", Json());
        QAction* item = menu->addAction(menu->fontMetrics().elidedText(label, Qt::ElideRight, 400));
        item->setCheckable(true);
        // The null test matters because a missing "value" reads as null on both sides: a role with
        // no choice would otherwise check each model that lacks one.
        item->setChecked(!own.is_null() && value == own);
        // If several models share the value, all are checked but the first becomes the active
        // item.
        if (item->isChecked() && !menu->activeAction())
            menu->setActiveAction(item);
        const QString chosenValue = value.is_string() ? QString::fromStdString(value.get<std::string>()) : QString();
        connect(item, &QAction::triggered, menu, [logic, role, chosenValue] {
            if (logic)
                logic->roleChange(role, chosenValue);
        });
    }
}

bool RolePicker::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_face && (event->type() == QEvent::Enter || event->type() == QEvent::Leave))
        m_logic->roleHoverChange(m_role, event->type() == QEvent::Enter);
    // The event is only observed; the base class's answer lets the button handle it as usual.
    return QWidget::eventFilter(watched, event);
}
