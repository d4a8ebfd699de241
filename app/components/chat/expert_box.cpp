/*
 * Shows the chosen expert in a compact field and offers the others in a menu built afresh at each
 * tap. setState() stores the page's state and restyles the field; buildMenu() reads that stored
 * state, so the menu is a snapshot of the moment it opened. Choices go out as signals and do not
 * change the state here: the field shows a new expert once the page calls setState() again.
 */
#include "components/chat/expert_box.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "framework/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QVBoxLayout>
#include <QWidgetAction>

namespace {

const QString kSeveralExpertsHelp = QStringLiteral("一次性调动多位AI专家，独立作答、并由AI智能汇总，最终呈现出\n"
                                                   "融合多领域知识的综合性答复，帮助快速获取全面、专业的参考意见。");

// Gives an empty string for an entry that is not an object and for a missing or null key. A value
// that is not a string is given as its JSON text, so the number 7 becomes "7" and can be compared
// with the expert id.
QString expertEntryText(const Json& entry, const char* key)
{
    const auto it = entry.is_object() ? entry.find(key) : entry.end();
    if (!entry.is_object() || it == entry.end() || it->is_null())
        return {};
    return QString::fromStdString(it->is_string() ? it->get<std::string>() : it->dump());
}

} // namespace

ExpertBox::ExpertBox(QWidget* parent)
    : QWidget(parent)
    , m_field(new QPushButton(this))
    , m_label(new PlainLabel(QStringLiteral("选择专家"), m_field))
    , m_name(new ElidedLabel(QString(), m_field))
    , m_arrow(new PlainLabel(m_field))
{
    setObjectName(QStringLiteral("expertBox"));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->addWidget(m_field);
    m_field->setObjectName(QStringLiteral("expertField"));
    m_field->setFixedSize(180, 30);
    m_field->setCursor(Qt::PointingHandCursor);
    // Inside the field: the icon, the label over the chosen name (alone when none is), the arrow.
    auto* inside = new QHBoxLayout(m_field);
    inside->setContentsMargins(6, 0, 6, 0);
    inside->setSpacing(4);
    auto* icon = new PlainLabel(QStringLiteral("🎓"), m_field);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(0);
    texts->addStretch();
    texts->addWidget(m_label);
    m_name->setObjectName(QStringLiteral("expertName"));
    texts->addWidget(m_name);
    texts->addStretch();
    inside->addWidget(icon);
    inside->addLayout(texts, 1);
    inside->addWidget(m_arrow);
    // The labels lie on top of the button; this lets the mouse through to it.
    for (QWidget* part : {static_cast<QWidget*>(icon), static_cast<QWidget*>(m_label), static_cast<QWidget*>(m_name),
             static_cast<QWidget*>(m_arrow)})
        part->setAttribute(Qt::WA_TransparentForMouseEvents);
    connect(m_field, &QPushButton::clicked, this, [this] {
        QMenu* menu = buildMenu();
        m_arrow->setText(QStringLiteral("▴"));
        m_arrow->setStyleSheet(QStringLiteral("color: #257CFF;"));
        // Opens at the field's lower left corner and blocks until the menu closes, so signals from
        // the menu are handled, and setState() may run, before the next line.
        menu->exec(m_field->mapToGlobal(QPoint(0, m_field->height())));
        // The menu's parent is the box, so without this every tap would leave one more menu alive
        // until the box goes.
        menu->deleteLater();
        // Puts the arrow back, using the state as it is now, which a choice in the menu may have
        // changed.
        setState(m_state);
    });
    setState(m_state);
}

// The label's size depends on the name and its colour on the theme and the id. In a light theme an
// id with a name gives a blue 10-pixel label above the name; with neither, the label is grey, 13
// pixels and alone. The dark theme is tested first, so a chosen expert does not turn the label
// blue there.
void ExpertBox::setState(const State& state)
{
    m_state = state;
    const bool named = !state.pickerText.isEmpty();
    // Beside a name the label is small, above it. On the dark theme's mid-grey raised field it is
    // in the theme's text colour.
    const ThemeData& theme = currentTheme();
    const QString colour = theme.dark ? theme.colorScheme.onSurface.name()
        : state.expertId.isEmpty()    ? theme.secondaryTextColor.name()
                                      : QStringLiteral("#257CFF");
    m_label->setStyleSheet(QStringLiteral("color: %1; font-size: %2px;").arg(colour).arg(named ? 10 : 13));
    m_name->setText(state.pickerText);
    m_name->setVisible(named);
    m_arrow->setText(QStringLiteral("▾"));
    m_arrow->setStyleSheet(QString());
}

// The caller disposes of the menu; otherwise it lives as long as the box.
QMenu* ExpertBox::buildMenu()
{
    auto* menu = new QMenu(this);
    menu->setObjectName(QStringLiteral("expertMenu"));
    const auto& list = m_state.expertList;
    const size_t count = list.is_array() ? list.size() : 0;
    // Written as i + 1 < count because count is unsigned: count - 1 would wrap round for an empty
    // list. Four entries give three actions, and a single entry gives only the row below.
    for (size_t i = 0; i + 1 < count; ++i) {
        const auto& entry = list[i];
        const QString value = expertEntryText(entry, "value");
        QAction* action = menu->addAction(expertEntryText(entry, "label"));
        action->setCheckable(true);
        action->setChecked(value == m_state.expertId);
        action->setEnabled(!m_state.answering);
        // The value is captured by copy, so the action still works if setState() replaces the list
        // while the menu is open.
        connect(action, &QAction::triggered, this, [this, value] { emit expertChosen(value); });
    }
    if (count == 0)
        return menu;
    // The last entry ("多专家") is never chosen: the several-experts row stands in its place.
    auto* row = new QWidget(menu);
    row->setObjectName(QStringLiteral("severalExpertsRow"));
    row->setFixedSize(140, 30);
    const QString colour = m_state.openExpert ? QStringLiteral("#10B981") : currentTheme().secondaryTextColor.name();
    row->setStyleSheet(
        QStringLiteral("#severalExpertsRow { border: 1px solid %1; border-radius: 4px; } QCheckBox, QLabel "
                       "{ color: %1; }")
            .arg(colour));
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(6, 0, 6, 0);
    auto* toggle = new QCheckBox(QStringLiteral("多专家"), row);
    toggle->setObjectName(QStringLiteral("severalExpertsSwitch"));
    // Set before the connection below, so showing the present state is not reported as a change by
    // the user.
    toggle->setChecked(m_state.openExpert);
    connect(toggle, &QCheckBox::toggled, this, [this](bool on) { emit openExpertChanged(on); });
    auto* help = new PlainLabel(QStringLiteral("ⓘ"), row);
    help->setToolTip(kSeveralExpertsHelp);
    layout->addWidget(toggle);
    layout->addWidget(help);
    auto* action = new QWidgetAction(menu);
    // The action takes ownership of the row, which lets a menu hold an ordinary widget.
    action->setDefaultWidget(row);
    menu->addAction(action);
    return menu;
}
