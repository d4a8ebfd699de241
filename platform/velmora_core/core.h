// The stand-in IM core: state of the one core of the process (callback, session, store) and
// its own thread, on which every request is carried out and every callback is made.
#pragma once

#include "store.h"
#include "task_queue.h"

#include <chrono>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <nlohmann/json.hpp>
#include <optional>
#include <stdexcept>
#include <string>
#include <unordered_map>
#include <vector>

namespace velmora_core {

using json = nlohmann::ordered_json;

using CoreEventCallback = void (*)(int64_t port, const char* method, const char* operationID,
    const char* callMethodName, int32_t* errCode, const char* data);

// Error codes of the "OnError" callback.
enum ErrorCode : int32_t {
    kErrorArguments = 1001,
    kErrorNotFound = 1004,
    kErrorNotInitialised = 10000,
    kErrorNotLoggedIn = 10002,
    kErrorUnsupported = 10006,
    kErrorInternal = 10099,
};

// A refusal that becomes "OnError" with its code and text.
struct CoreError : std::runtime_error {
    CoreError(int32_t code, const std::string& message)
        : std::runtime_error(message)
        , code(code)
    {
    }
    int32_t code;
};

// The signed-in user as the message factory and the operations need it.
struct SelfInfo {
    std::string userID;
    std::string nickname;
    std::string faceURL;
};

class Core;
// One callback-answered operation: its arguments in, its answer (the "OnSuccess" data) out.
using Operation = std::function<json(Core& core, const json& arguments)>;
using OperationTable = std::unordered_map<std::string, Operation>;

// One callback as the core makes it.
struct Callback {
    std::string method;
    std::optional<std::string> operationID;
    std::optional<std::string> callMethodName;
    std::optional<int32_t> errCode;
    std::optional<std::string> data;
};

enum LoginStatus : int32_t { kLoggedOut = 1, kLogging = 2, kLoggedIn = 3 };

class Core {
public:
    static Core& instance();

    bool init(const std::string& config);
    void registerCallback(CoreEventCallback* slot, int64_t port);
    // Queues one callback-answered request; its answer comes through the callback.
    void request(const std::string& name, const std::string& operationID, json arguments);
    // Runs a job on the core's thread and waits for its result (test control).
    json runOnCoreThread(const std::function<json()>& job);

    // For operations, on the core's thread.
    Store& store();
    SelfInfo self() const; // fails with kErrorNotLoggedIn when nobody is signed in
    bool isSelf(const std::string& userID) const; // whether `userID` is signed in here
    void setSelf(std::optional<SelfInfo> self);
    int32_t loginStatus() const;
    // An event; absent data reaches the callback as a null text.
    void emit(const std::string& method, std::optional<std::string> data);
    void emitJson(const std::string& method, const json& data) { emit(method, data.dump()); }

    // Test control: answers ("OnSuccess"/"OnError") wait until released, events do not.
    void holdAnswers(bool hold);
    void releaseAnswers(bool reversed);
    // A fresh start: an empty store, nobody signed in, no answer held or holding.
    void reset();
    json testState() const;
    // Runs the test-control commands in order on a thread of their own, `delay` from now, as what
    // "the server" sends later; the state counts them as on their way until the last has run.
    void controlLater(json commands, std::chrono::milliseconds delay = {});

private:
    Core();
    void deliver(const Callback& callback);
    void answer(Callback callback);

    TaskQueue queue_;
    OperationTable operations_;
    std::unique_ptr<Store> store_;

    mutable std::mutex mutex_; // guards everything below
    CoreEventCallback* slot_ = nullptr;
    int64_t port_ = 0;
    std::optional<SelfInfo> self_;
    int initCalls_ = 0;
    std::string initConfig_;
    bool holding_ = false;
    std::vector<Callback> held_;
    std::map<std::string, int> calls_; // requests received, by name, since the last reset
    int laterControls_ = 0; // controlLater calls whose commands have not all run
};

// Milliseconds since the epoch.
int64_t nowMs();
// A new random id: 32 lower-case hexadecimal characters.
std::string newId();
// Reads a text argument; fails with kErrorArguments when it is not a text.
std::string textArgument(const json& arguments, const char* key);
// Reads a list of texts; fails with kErrorArguments when it is anything else.
std::vector<std::string> textListArgument(const json& arguments, const char* key);

// Each group of operations adds its rows to the table.
void addSessionOperations(OperationTable& table);
void addConversationOperations(OperationTable& table);
void addMessageOperations(OperationTable& table);
void addFriendOperations(OperationTable& table);
void addGroupOperations(OperationTable& table);

} // namespace velmora_core
