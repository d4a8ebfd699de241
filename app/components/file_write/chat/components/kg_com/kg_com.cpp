/*
 * Assembles a knowledge panel from one KgComState, a header and a layer list, and floats the batch
 * pane over them on demand. The static builders differ in the settings they choose and the state
 * parameters they fill in. Construction runs in a fixed order: state, parameters, views, signal
 * connections, then the load. Afterwards the state's signals drive the header's rebuild and
 * showPane().
 */
#include "components/file_write/chat/components/kg_com/kg_com.h"

#include "components/file_write/chat/components/kg_com/kg_batch_pane.h"
#include "components/file_write/chat/components/kg_com/kg_com_header.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_layer_list.h"
#include "framework/router.h"

#include <QPointer>
#include <QVBoxLayout>

KgCom::KgCom(
    KgComSettings settings, QString ownerId, const std::function<void(KgComState&)>& configure, QWidget* parent)
    : QWidget(parent)
    , m_state(new KgComState(settings, std::move(ownerId), this))
{
    setObjectName(QStringLiteral("kgCom"));
    if (configure)
        configure(*m_state);
    const KgComPalette palette = KgComPalette::current();
    // A QWidget subclass doesn't paint its stylesheet background and border without this
    // attribute.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#kgCom{background:%1;border:1px solid %2;border-radius:10px;}")
                      .arg(palette.background.name(), palette.border.name()));
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 10, 10, 10);
    m_header = new KgComHeader(m_state, this);
    column->addWidget(m_header);

    m_layers = new KgLayerList(m_state, this);
    column->addWidget(m_layers, 1);

    connect(m_state, &KgComState::headerChanged, m_header, &KgComHeader::rebuild);
    connect(m_state, &KgComState::paneChanged, this, &KgCom::showPane);
    // Loading starts after the connections, so a signal emitted while it runs still reaches the
    // header and the pane.
    m_state->initState();
}

KgCom* KgCom::kgCom(const QString& projectId, std::function<void()> onChange, QWidget* parent)
{
    // Capturing the parameters by reference works because the constructor calls this function
    // before it returns; it must not be kept for later. The same holds for the two builders below.
    return new KgCom(
        KgComSettings::project(), projectId, [&](KgComState& state) { state.onChange = std::move(onChange); }, parent);
}

KgCom* KgCom::kgComOutlineExpert(const QString& expertId, const QString& powerUuid, bool isOutline, QWidget* parent)
{
    return new KgCom(
        KgComSettings::expert(isOutline), expertId, [&](KgComState& state) { state.powerUuid = powerUuid; }, parent);
}

KgCom* KgCom::kgComSelect(const QString& projectId, Json knowledgeIds, std::function<void()> onChange,
    std::function<void(const Json&)> onSelectChange, QWidget* parent)
{
    return new KgCom(
        KgComSettings::select(), projectId,
        [&](KgComState& state) {
            // Anything but an array, null included, becomes an empty selection.
            state.knowledgeIds = knowledgeIds.is_array() ? std::move(knowledgeIds) : Json::array();
            state.onChange = std::move(onChange);
            state.onSelectChange = std::move(onSelectChange);
        },
        parent);
}

KgLayerSection* KgCom::section(int layer) const
{
    return m_layers->section(layer);
}

void KgCom::showPane()
{
    if (!m_state->isShowDragFile) {
        if (m_pane) {
            m_pane->hide();
            // Once the pane is hidden, the back action must reach the page or dialog again.
            Router::instance().removeBackInterceptor(m_pane);
        }
        return;
    }
    // Built on first use and then only hidden, which is why it is rebuilt below before each
    // showing.
    if (!m_pane)
        m_pane = new KgBatchPane(m_state, this);
    // The user's back action closes the pane first (not the page or dialog around it).
    Router::instance().addBackInterceptor(m_pane, [pane = m_pane, state = QPointer(m_state)] {
        // False leaves the back action to others, as when a dialog lies over the pane.
        if (!state || !Router::instance().isInTopRoute(pane))
            return false;
        state->closeDragFile();
        return true;
    });
    m_pane->rebuild();
    m_pane->move(100, m_state->settings.forExpert() ? 10 : 50);
    m_pane->show();
    m_pane->raise();
}
