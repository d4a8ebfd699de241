/*
 * Stacks one section per layer in a scroll area and passes the state's signals on to them: a
 * general change rebuilds every section, a single record's change reaches only the section of its
 * layer.
 */
#include "components/file_write/chat/components/kg_com/kg_layer_list.h"

#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_layer_section.h"

#include <QVBoxLayout>

KgLayerList::KgLayerList(KgComState* state, QWidget* parent)
    : QScrollArea(parent)
{
    setObjectName(QStringLiteral("kgLayers"));
    setWidgetResizable(true);
    setFrameShape(QFrame::NoFrame);
    setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* list = new QWidget;
    auto* layers = new QVBoxLayout(list);
    layers->setContentsMargins(0, 8, 0, 0);
    for (int layer = 0; layer < int(m_sections.size()); ++layer) {
        m_sections[size_t(layer)] = new KgLayerSection(state, layer, list);
        layers->addWidget(m_sections[size_t(layer)]);
    }
    layers->addStretch(1);
    setWidget(list);

    // With `this` as context the connection ends with the list, so the handler never runs on
    // destroyed sections.
    connect(state, &KgComState::changed, this, [this] {
        for (KgLayerSection* section : m_sections)
            section->rebuild();
    });
    connect(state, &KgComState::recordChanged, this,
        [this](int layer, int index) { m_sections[size_t(layer)]->updateRow(index); });
}
