// A fake IM worker for the managers' tests: takes VelmoraManager's requests for its lifetime,
// records them and answers each with what `answer` gives for it.
#pragma once

#include "manager/velmora_manager.h"
#include "protocol/port_model.h"

#include <algorithm>
#include <functional>
#include <iterator>
#include <map>
#include <vector>

class FakeWorker {
public:
    using Answer = std::function<PortResult(const PortModel& request)>;

    explicit FakeWorker(Answer answer = {})
        : answer_(std::move(answer))
    {
        port_.listen([this](const PortMessage& message) {
            const auto& request = std::any_cast<const PortModel&>(message);
            requests.push_back(request);
            if (request.sendPort)
                request.sendPort->send(answer_ ? answer_(request) : PortResult::success(""));
        });
        previous_ = VelmoraManager::replaceWorkerPort(port_.sendPort());
    }
    ~FakeWorker() { VelmoraManager::replaceWorkerPort(previous_); }
    FakeWorker(const FakeWorker&) = delete;
    FakeWorker& operator=(const FakeWorker&) = delete;

    // An answer per method; methods not named answer "" (success).
    static Answer byMethod(std::map<std::string, PortResult> answers)
    {
        return [answers = std::move(answers)](const PortModel& request) {
            const auto found = answers.find(request.method);
            return found == answers.end() ? PortResult::success("") : found->second;
        };
    }

    // The requests of one method: while a test runs, an IM session an earlier test signed in may
    // still ask the worker for things of its own.
    std::vector<PortModel> requestsOf(const std::string& method) const
    {
        std::vector<PortModel> found;
        std::copy_if(requests.begin(), requests.end(), std::back_inserter(found),
            [&](const PortModel& request) { return request.method == method; });
        return found;
    }

    std::vector<PortModel> requests;

private:
    Answer answer_;
    ReceivePort port_;
    std::optional<SendPort> previous_;
};
