/*
 * Draws one layer from the panel's state and turns clicks into calls on that state. rebuild()
 * empties the section and creates its widgets again: the header, then, for an open layer, the
 * optional select-all row and the file column. Clicks do not alter the layer's data here; the new
 * look comes with the next rebuild(). The state is held through a guarded pointer, which rebuild()
 * and the click handlers test before use.
 */
#include "components/file_write/chat/components/kg_com/kg_layer_section.h"

#include "components/common/image_widget.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"
#include "components/file_write/chat/components/kg_com/kg_file_column.h"
#include "framework/plain_label.h"

#include <QCheckBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

QToolButton* kgSectionButton(const QString& text, const QString& name, QWidget* parent)
{
    auto* button = new QToolButton(parent);
    button->setText(text);
    button->setObjectName(name);
    button->setAutoRaise(true);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

KgLayerSection::KgLayerSection(KgComState* state, int layer, QWidget* parent)
    : QFrame(parent)
    , m_state(state)
    , m_layer(layer)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("kgLayerSection"));
    m_column->setContentsMargins(8, 6, 8, 6);
    m_column->setSpacing(2);
    // The section fills itself here because the list connects the state's signals only after its
    // sections exist.
    rebuild();
}

void KgLayerSection::rebuild()
{
    clearLayout(m_column);
    // Reset before any early return below, as the old column has just been cleared out of the
    // layout. A null `m_files` is what makes updateRow() and card() do nothing for a closed or
    // undrawn layer.
    m_files = nullptr;
    if (!m_state)
        return;
    const KgComPalette palette = KgComPalette::current();
    // The id selector keeps the border and background on this frame; without it the child widgets
    // would take them too. Colours are read again on each rebuild.
    setStyleSheet(QStringLiteral("#kgLayerSection{border:1px solid %1;border-radius:8px;background:%2;}")
                      .arg(palette.border.name(), palette.layerBackground.name()));
    // Index 3 is the "important_chat" layer, the only one a setting can leave out; its section
    // then stays without a header.
    const bool drawn = m_layer != 3 || m_state->settings.drawsImportantChat;
    if (!drawn)
        return;
    m_column->addWidget(header());
    // A closed layer ends with its header, so no column is created for its records.
    if (!m_state->kgDataOpenStatus[size_t(m_layer)])
        return;
    const auto& records = m_state->kgData[size_t(m_layer)];
    // An empty layer gets no select-all row, but its column is still created, with no rows.
    if (m_state->settings.checkBoxes && !records.empty())
        m_column->addWidget(selectAllRow());
    m_files = new KgFileColumn(m_state, m_layer, this);
    m_column->addWidget(m_files);
}

void KgLayerSection::updateRow(int index)
{
    if (m_files)
        m_files->updateRow(index);
}

QWidget* KgLayerSection::header()
{
    const auto& info = kg_file::layers()[size_t(m_layer)];
    const KgComPalette palette = KgComPalette::current();
    auto* row = new QWidget(this);
    row->setObjectName(QStringLiteral("kgLayerHeader"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->setSpacing(6);
    line->addWidget(new ImageWidget(info.icon, 18, 18, row));
    auto* title = plainLabel(info.title, row);
    title->setObjectName(QStringLiteral("kgLayerTitle"));
    title->setStyleSheet(QStringLiteral("font-weight:bold;color:%1;").arg(palette.text.name()));
    line->addWidget(title);
    auto* help = kgSectionButton(QStringLiteral("?"), QStringLiteral("kgLayerHelp"), row);
    QObject::connect(help, &QToolButton::clicked, row, [layer = m_layer] { kg_dialogs::layerHelp(layer); });
    line->addWidget(help);
    const bool open = m_state->kgDataOpenStatus[size_t(m_layer)];
    auto* arrow
        = kgSectionButton(open ? QStringLiteral("▲") : QStringLiteral("▼"), QStringLiteral("kgLayerArrow"), row);
    // The handler captures a guarded copy of the state and the layer, not the section, so a click
    // after the state is gone does nothing.
    QObject::connect(arrow, &QToolButton::clicked, row, [state = m_state, layer = m_layer] {
        if (state)
            state->changeKgDataOpenStatus(layer);
    });
    line->addWidget(arrow);
    if (m_state->isAutoFiltering)
        line->addWidget(new KgSpinner(14, row));
    line->addStretch(1);
    // Level 0 belongs to "important_chat", which gets no add button. The button passes the level,
    // unlike the other handlers, which pass the layer index: for "special" that is 2 and not 1.
    if (info.level != 0) {
        auto* add = kgSectionButton(QStringLiteral("+"), QStringLiteral("kgLayerAdd"), row);
        QObject::connect(add, &QToolButton::clicked, row, [state = m_state, level = info.level] {
            if (state)
                state->onPickFile(level);
        });
        line->addWidget(add);
    }
    return row;
}

QWidget* KgLayerSection::selectAllRow()
{
    const KgComPalette palette = KgComPalette::current();
    const bool all = m_state->kgDataSelectAll[size_t(m_layer)];
    // A click on the row beside the box asks for the same change as the box itself.
    auto* row = new TapArea([state = m_state, layer = m_layer] {
        if (state)
            state->selecAllCheckChange(layer);
    });
    row->setObjectName(QStringLiteral("kgSelectAll"));
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(8, 0, 0, 0);
    auto* box = new QCheckBox(row);
    box->setObjectName(QStringLiteral("kgSelectAllBox"));
    box->setChecked(all);
    // Qt has already flipped the box when `clicked` arrives. It is set back to the value the state
    // had at the rebuild, so it never shows a choice the state has not made. setChecked() does not
    // emit `clicked`, so this cannot loop.
    QObject::connect(box, &QCheckBox::clicked, row, [box, all, state = m_state, layer = m_layer] {
        box->setChecked(all);
        if (state)
            state->selecAllCheckChange(layer);
    });
    line->addWidget(box);
    auto* label = plainLabel(all ? QStringLiteral("取消全选") : QStringLiteral("全选"), row);
    label->setObjectName(QStringLiteral("kgSelectAllLabel"));
    label->setStyleSheet(QStringLiteral("color:%1;").arg(all ? palette.tick.name() : palette.text.name()));
    line->addWidget(label);
    line->addStretch(1);
    return row;
}

KgFileCard* KgLayerSection::card(int index) const
{
    return m_files ? m_files->card(index) : nullptr;
}
