/*
 * Sits between askers and worker: it takes over the manager's worker port, passes messages on, and
 * swaps a request's reply port for its own so that the answer comes back through it.
 */
#include "im_requests.h"

#include "manager/velmora_manager.h"
#include "protocol/port_model.h"

ImRequestRelay::~ImRequestRelay()
{
    if (m_worker)
        VelmoraManager::replaceWorkerPort(m_worker);
}

bool ImRequestRelay::install()
{
    if (m_worker)
        return true;
    m_worker = VelmoraManager::replaceWorkerPort(m_requests.sendPort());
    if (!m_worker) {
        // No worker to pass messages to, so the relay's own port is taken out again.
        VelmoraManager::replaceWorkerPort(std::nullopt);
        return false;
    }
    m_requests.listen([this](PortMessage& message) { relay(message); });
    return true;
}

void ImRequestRelay::relay(PortMessage& message)
{
    auto* request = std::any_cast<PortModel>(&message);
    if (request && request->sendPort) {
        auto answers = std::make_unique<ReceivePort>();
        const int64_t number = answers->nativePort();
        answers->listen([this, number, asker = *request->sendPort](PortMessage& answer) {
            asker.send(std::move(answer));
            m_asked.erase(number); // a port may go inside its own delivery
        });
        request->sendPort = answers->sendPort();
        // Held here until its answer arrives; otherwise the port would end with this call.
        m_asked.emplace(number, std::move(answers));
    }
    m_worker->send(std::move(message));
}
