/*
 * Builds the head of a knowledge panel from KgComState and turns clicks into calls on that state
 * or into kg_dialogs functions. rebuild() discards the whole column and composes it anew from the
 * row builders, so the widgets show the values of the moment they were built and a later change
 * needs another rebuild(). The row builders read the state without testing it, relying on the test
 * in rebuild(). Click handlers hold their own QPointer copy, because the state can disappear while
 * the header still exists.
 */
#include "components/file_write/chat/components/kg_com/kg_com_header.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/elided_label.h"
#include "components/common/ios_switch.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/line_icons/line_icons.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QEnterEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// The outlined buttons of the header ("批量添加", "清空勾选", the menu).
QString kgOutlinedButtonStyle(const KgComPalette& palette, bool filled = false)
{
    // A filled button takes the layer background, a plain one the panel background; border and
    // text stay the same.
    return QStringLiteral("QPushButton{border:1px solid %1;border-radius:6px;padding:3px 10px;background:%2;color:%3;}")
        .arg(palette.border.name(), filled ? palette.layerBackground.name() : palette.background.name(),
            palette.text.name());
}

// The mark shows no text of its own; the explanation is in the tooltip. The caller still has to
// place it in a layout.
QLabel* kgHelpMark(const QString& tip, QWidget* parent)
{
    auto* help = new PlainLabel(QStringLiteral("ⓘ"), parent);
    help->setObjectName(QStringLiteral("kgHelpMark"));
    help->setToolTip(plainToolTip(tip));
    help->setStyleSheet(QStringLiteral("color:#8E9AB0;"));
    return help;
}

// The menu button: filled while the pointer is over it.
class KgMenuButton : public QPushButton {
public:
    KgMenuButton(QPointer<KgComState> state, QWidget* parent)
        : QPushButton(QStringLiteral("菜单 ▾"), parent)
        , m_state(std::move(state))
    {
        setObjectName(QStringLiteral("kgMenu"));
        setMaximumWidth(120);
        setCursor(Qt::PointingHandCursor);
        setToolTip(QStringLiteral("对知识库更多操作"));
        // A rebuild can replace the button while the pointer rests on it; starting from the
        // remembered menuHover keeps the new one filled.
        hoverChange(m_state && m_state->menuHover);
    }

protected:
    void enterEvent(QEnterEvent* event) override
    {
        QPushButton::enterEvent(event);
        hoverChange(true);
    }
    void leaveEvent(QEvent* event) override
    {
        QPushButton::leaveEvent(event);
        hoverChange(false);
    }

private:
    // Reports the hover to the state, so that it outlasts this button, and restyles the button
    // even when the state is gone.
    void hoverChange(bool hovered)
    {
        if (m_state)
            m_state->modelHoverChange(hovered);
        setStyleSheet(kgOutlinedButtonStyle(KgComPalette::current(), hovered));
    }

    QPointer<KgComState> m_state;
};

} // namespace

KgComHeader::KgComHeader(KgComState* state, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("kgComHeader"));
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(6);
    rebuild();
}

// A total of 0 gives 0.0% instead of a division by zero. The figure is not capped: 150 of 100
// reads 150.0%, although the bar beside it stops at full.
QString KgComHeader::usageText(qint64 activeNum, qint64 chatTotal)
{
    const double percent = chatTotal == 0 ? 0.0 : double(activeNum) / double(chatTotal) * 100.0;
    return QString::number(percent, 'f', 1) + QStringLiteral("%已使用知识库容量");
}

void KgComHeader::rebuild()
{
    // Cleared before the state is tested, so a header whose state has gone ends up empty instead
    // of showing old values.
    clearLayout(m_column);
    if (!m_state)
        return;
    switch (m_state->settings.header) {
    case KgComSettings::Header::Project:
        m_column->addWidget(titleRow(QStringLiteral("AI知识库"), true));
        m_column->addWidget(promptRow());
        // capacityStrip divides by chat_total; with 0 its capped ratio would come out as 1 and
        // show a full bar.
        if (m_state->materialUsed.chat_total != 0)
            m_column->addWidget(capacityStrip());
        break;
    case KgComSettings::Header::Expert:
        m_column->addWidget(titleRow(QStringLiteral("专家知识库"), false));
        break;
    case KgComSettings::Header::None:
        break;
    }
    // The picker's header is hidden, so it takes no room in the panel's layout.
    setVisible(m_state->settings.header != KgComSettings::Header::None);
}

// The title row shared by the project and expert faces; withMenu adds the menu button at the far
// right.
QWidget* KgComHeader::titleRow(const QString& title, bool withMenu)
{
    const KgComPalette palette = KgComPalette::current();
    auto* row = new QWidget(this);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    auto* book = plainLabel(QString(), row);
    book->setPixmap(LineIcons::icon(LineIcons::Kind::Note, palette.text, 18).pixmap(18, 18));
    line->addWidget(book);
    auto* name = plainLabel(title, row);
    name->setObjectName(QStringLiteral("kgTitle"));
    name->setStyleSheet(QStringLiteral("font-weight:bold;font-size:15px;color:%1;").arg(palette.text.name()));
    line->addWidget(name);
    line->addWidget(kgHelpMark(QStringLiteral("添加的资料将作为AI在本项目中的背景知识"), row));
    auto* batch = new QPushButton(QStringLiteral("批量添加"), row);
    batch->setObjectName(QStringLiteral("kgBatchAdd"));
    batch->setStyleSheet(kgOutlinedButtonStyle(palette));
    // The captured copy of the QPointer turns null with the state, so a late click does nothing.
    connect(batch, &QPushButton::clicked, this, [state = m_state] {
        if (state)
            state->showDragFile();
    });
    line->addWidget(batch);
    line->addWidget(kgHelpMark(
        QStringLiteral("选择该功能后，系统将批量上传文件，并由AI进行自动分类，\n请务必保障文件名与内容一致。"), row));
    line->addStretch(1);
    if (withMenu) {
        auto* menu = new KgMenuButton(m_state, row);
        connect(menu, &QPushButton::clicked, this, [menu, state = m_state] {
            // Only the visible text gets the mark; the value stays the bare label, which is what
            // menuChange receives.
            QList<PopupMenuItem> items;
            // Each entry with its help mark, its description in the tooltip.
            for (const auto& entry : kg_dialogs::menuList())
                items.append(PopupMenuItem{
                    .text = entry.value + QStringLiteral("  ⓘ"), .value = entry.value, .toolTip = entry.help});
            // The lower left corner of the button in screen coordinates, so the menu opens right
            // beneath it.
            const QPoint below = menu->mapToGlobal(QPoint(0, menu->height()));
            // The coroutine takes everything as parameters and captures nothing: the lambda object
            // is gone once the click handler returns, while parameters live on in the coroutine's
            // own frame. It does not use the button either, which a rebuild may delete while the
            // menu is open.
            [](QPointer<KgComState> panel, QPoint at, QList<PopupMenuItem> entries) -> QCoro::Task<void> {
                const QVariant chosen = co_await Router::instance().popupMenu(at, entries);
                // An invalid value means the menu was closed without a choice.
                if (chosen.isValid())
                    kg_dialogs::menuChange(panel, chosen.toString());
            }(state, below, items);
        });
        line->addWidget(menu);
    }
    return row;
}

// One line with the project's background text, opening its dialog when tapped. It is created
// without a parent and gets one when rebuild() adds it to the column.
QWidget* KgComHeader::promptRow()
{
    const KgComPalette palette = KgComPalette::current();
    auto* row = new TapArea([state = m_state] { kg_dialogs::projectPrompt(state); });
    row->setObjectName(QStringLiteral("kgPromptRow"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    const QString prompt = m_state->projectInfo.p_prompt;
    // Without a text a prompt to add one stands in its place, in the secondary colour to set it
    // apart from real content.
    auto* text = prompt.isEmpty() ? elidedLine(QStringLiteral("+ 项目背景介绍"), 12, false, palette.secondary)
                                  : elidedLine(prompt, 12, false, palette.text);
    text->setObjectName(QStringLiteral("kgPromptText"));
    // The stretch gives the text all the room the edit label leaves.
    line->addWidget(text, 1);
    auto* edit = new PlainLabel(QStringLiteral("编辑"), row);
    edit->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().linkColor.name()));
    line->addWidget(edit);
    return row;
}

// Two lines: the usage bar with the button that clears the ticks, then the percentage, the
// automatic selection box and the capacity mark.
QWidget* KgComHeader::capacityStrip()
{
    const KgComPalette palette = KgComPalette::current();
    // A reference into the state, used only while the strip is being built; no handler keeps it.
    const auto& used = m_state->materialUsed;
    auto* strip = new QWidget(this);
    strip->setObjectName(QStringLiteral("kgCapacityStrip"));
    auto* column = new QVBoxLayout(strip);
    column->setContentsMargins(0, 0, 0, 0);

    auto* first = new QHBoxLayout;
    auto* bar = new QProgressBar(strip);
    bar->setObjectName(QStringLiteral("kgUsageBar"));
    bar->setTextVisible(false);
    // A thousand steps let the bar show tenths of a percent: 5 of 8 gives 625. The ratio is capped
    // at 1, so going over the total still gives 1000.
    bar->setRange(0, 1000);
    bar->setValue(int(std::min(1.0, double(used.active_num) / double(used.chat_total)) * 1000));
    bar->setFixedHeight(6);
    first->addWidget(bar, 1);
    auto* clear = new QPushButton(QStringLiteral("清空勾选"), strip);
    clear->setObjectName(QStringLiteral("kgClearTicks"));
    clear->setStyleSheet(kgOutlinedButtonStyle(palette));
    connect(clear, &QPushButton::clicked, this, [state = m_state] {
        if (state)
            state->cancelAllKgSelectEventBus();
    });
    first->addWidget(clear);
    first->addWidget(kgHelpMark(QStringLiteral("清空已勾选的文件"), strip));
    column->addLayout(first);

    auto* second = new QHBoxLayout;
    auto* usage = plainLabel(usageText(used.active_num, used.chat_total), strip);
    usage->setObjectName(QStringLiteral("kgUsageText"));
    usage->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(palette.secondary.name()));
    second->addWidget(usage);
    const bool on = m_state->projectInfo.auto_filter == 1;
    // A tap on the box asks for the same change as the switch inside it. The current auto_filter
    // is read at the moment of the tap, not taken from when the strip was built.
    auto* box = new TapArea([state = m_state] {
        if (state)
            state->autoFilterChange(state->projectInfo.auto_filter);
    });
    box->setObjectName(QStringLiteral("kgFilterBox"));
    box->setFixedSize(86, 30);
    // Needed for a plain QWidget subclass to paint the border from its style sheet.
    box->setAttribute(Qt::WA_StyledBackground);
    // The selector names the box, so its children do not inherit the border.
    box->setStyleSheet(QStringLiteral("#kgFilterBox{border:1px solid %1;border-radius:6px;}")
                           .arg(on ? palette.tick.name() : palette.border.name()));
    auto* boxLine = new QHBoxLayout(box);
    boxLine->setContentsMargins(6, 0, 6, 0);
    auto* toggle = new IosSwitch(box);
    toggle->setObjectName(QStringLiteral("kgFilterSwitch"));
    toggle->setCheckedSilently(on);
    // A click moves the switch by itself, so it is first put back to the value it was built with
    // and then the change is requested.
    connect(toggle, &IosSwitch::clicked, this, [toggle, on, state = m_state] {
        toggle->setCheckedSilently(on); // the state moves it when the server agreed
        if (state)
            state->autoFilterChange(state->projectInfo.auto_filter);
    });
    boxLine->addWidget(toggle);
    boxLine->addWidget(kgHelpMark(QStringLiteral("选择该功能后，AI将自动帮你选择相关文件，帮助你高效完成任务。\n"
                                                 "请务必保障文件名与内容一致。文件过多时建议开启自动选择。"),
        box));
    second->addWidget(box);
    second->addStretch(1);
    // Reaching the total exactly is not yet over: 100 of 100 keeps the normal look, 101 turns it
    // to the alert colour.
    const bool over = used.active_num > used.chat_total;
    auto* capacity = new TapArea([state = m_state] { kg_dialogs::capacity(state); });
    capacity->setObjectName(over ? QStringLiteral("kgCapacityOver") : QStringLiteral("kgCapacity"));
    auto* mark = new PlainLabel(QStringLiteral("!"), capacity);
    mark->setAlignment(Qt::AlignCenter);
    mark->setFixedSize(18, 18);
    const QString color = over ? kAlertColor.name() : palette.secondary.name();
    // A radius of 9 on the 18 pixel square makes the border a circle.
    mark->setStyleSheet(QStringLiteral("border:1px solid %1;border-radius:9px;color:%1;font-weight:bold;").arg(color));
    auto* capacityLine = new QHBoxLayout(capacity);
    capacityLine->setContentsMargins(0, 0, 0, 0);
    capacityLine->addWidget(mark);
    if (over)
        capacity->setToolTip(QStringLiteral("已超过知识库正常容量，请选择使用超长文本模型"));
    second->addWidget(capacity);
    column->addLayout(second);
    return strip;
}
