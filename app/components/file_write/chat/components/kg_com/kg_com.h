// The knowledge-layer panel in its three faces: `kgCom` (a project's layered knowledge base),
// `kgComOutlineExpert` (the knowledge of one expert or outline expert) and `kgComSelect` (the
// picker that hands the ticked file ids to its page). One view over one KgComState; the face's
// settings decide what shows. Loads when built and talks to the rest only through the server and
// the event bus. Owned by its builder.
#pragma once

#include "components/file_write/chat/components/kg_com/kg_com_settings.h"

#include "utils/json.h"
#include <QWidget>
#include <functional>

class KgBatchPane;
class KgComHeader;
class KgComState;
class KgLayerList;
class KgLayerSection;

class KgCom : public QWidget {
    Q_OBJECT
public:
    // The face's panel for `ownerId`; `configure` sets the state's parameters before it loads.
    KgCom(KgComSettings settings, QString ownerId, const std::function<void(KgComState&)>& configure = {},
        QWidget* parent = nullptr);

    // A project's panel; `onChange` runs at the start of every usage refresh.
    static KgCom* kgCom(const QString& projectId, std::function<void()> onChange, QWidget* parent = nullptr);
    // The panel of an expert (or outline expert) with the admin grant of the settings page.
    static KgCom* kgComOutlineExpert(
        const QString& expertId, const QString& powerUuid, bool isOutline, QWidget* parent = nullptr);
    // The picker: ticks `knowledgeIds` when the list arrives; the ticked ids go to
    // `onSelectChange` after every change of the ticks.
    static KgCom* kgComSelect(const QString& projectId, Json knowledgeIds, std::function<void()> onChange,
        std::function<void(const Json&)> onSelectChange, QWidget* parent = nullptr);

    KgComState* state() const { return m_state; }
    KgLayerSection* section(int layer) const;
    KgComHeader* header() const { return m_header; }
    KgBatchPane* batchPane() const { return m_pane; }

private:
    void showPane();

    KgComState* m_state;
    KgComHeader* m_header;
    KgLayerList* m_layers;
    KgBatchPane* m_pane = nullptr;
};
