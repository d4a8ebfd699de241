/*
 * Takes requests from any thread, runs them one after another on the core's queue and reports each
 * outcome through the one registered callback. A request finds its operation by name, and the
 * result or the exception becomes a Callback that answer() either holds back or passes to
 * deliver(); events go straight to deliver(). The mutex guards the callback slot, the session and
 * the test state, and is released before the callback is called. The store has no lock and is used
 * on the core's thread, so init() must have opened it before an operation can run.
 */
#include "core.h"

#include "velmora_core_test.h"

#include <algorithm>
#include <chrono>
#include <future>
#include <random>
#include <thread>

namespace velmora_core {

Core& Core::instance()
{
    // Never destroyed: callbacks may still be running while the process exits.
    static Core* core = new Core;
    return *core;
}

// The table is filled before any request can be queued and is not changed afterwards, which is why
// request() reads it without the mutex.
Core::Core()
{
    addSessionOperations(operations_);
    addConversationOperations(operations_);
    addMessageOperations(operations_);
    addFriendOperations(operations_);
    addGroupOperations(operations_);
}

// Only the first call can open the store. Later ones are counted and their config is recorded, but
// they return false, even when the first call failed.
bool Core::init(const std::string& config)
{
    {
        std::lock_guard lock(mutex_);
        ++initCalls_;
        initConfig_ = config;
        if (initCalls_ > 1)
            return false;
    }
    const json parsed = json::parse(config, nullptr, false);
    if (!parsed.is_object() || !parsed.contains("dataDir") || !parsed["dataDir"].is_string())
        return false;
    const std::string dataDir = parsed["dataDir"];
    try {
        // An exception from opening the store is carried back through the future and rethrown
        // here, where it becomes a plain false.
        runOnCoreThread([this, dataDir] {
            store_ = std::make_unique<Store>(dataDir + "/velmora_core.db");
            return json();
        });
    } catch (const std::exception&) {
        return false;
    }
    return true;
}

void Core::registerCallback(CoreEventCallback* slot, int64_t port)
{
    std::lock_guard lock(mutex_);
    slot_ = slot;
    port_ = port;
}

// Returns at once. The call is counted before it is queued, so names that turn out to be
// unsupported are counted too.
void Core::request(const std::string& name, const std::string& operationID, json arguments)
{
    {
        std::lock_guard lock(mutex_);
        ++calls_[name];
    }
    queue_.post([this, name, operationID, arguments = std::move(arguments)] {
        Callback callback{"OnSuccess", operationID, std::nullopt, std::nullopt, std::nullopt};
        try {
            // The name is checked before the store: an unknown name gives 10006 even before
            // init(), a known one gives 10000.
            const auto found = operations_.find(name);
            if (found == operations_.end())
                throw CoreError(kErrorUnsupported, "本地 IM 核心不支持 " + name);
            if (!store_)
                throw CoreError(kErrorNotInitialised, "IM 核心尚未初始化");
            const json result = found->second(*this, arguments);
            // A text result is passed on without JSON quotes; anything else is dumped, so the
            // number 3 becomes "3". An empty text still arrives as a non-null pointer.
            callback.data = result.is_string() ? result.get<std::string>() : result.dump();
        } catch (const CoreError& error) {
            callback = {"OnError", operationID, name, error.code, error.what()};
        } catch (const std::exception& error) {
            callback = {"OnError", operationID, name, kErrorInternal, error.what()};
        }
        answer(std::move(callback));
    });
}

// The job may refer to the local task because this call waits for its result; an exception from
// the job is rethrown here. Never call it on the core's thread: it would wait for a job queued
// behind itself.
json Core::runOnCoreThread(const std::function<json()>& job)
{
    std::packaged_task<json()> task(job);
    auto result = task.get_future();
    queue_.post([&task] { task(); });
    return result.get();
}

// Has no null check: request() refuses with kErrorNotInitialised before an operation can get here
// without a store.
Store& Core::store()
{
    return *store_;
}

// Returns a copy, so the caller's data stays whole if the session changes meanwhile.
SelfInfo Core::self() const
{
    std::lock_guard lock(mutex_);
    if (!self_)
        throw CoreError(kErrorNotLoggedIn, "尚未登录 IM");
    return *self_;
}

bool Core::isSelf(const std::string& userID) const
{
    std::lock_guard lock(mutex_);
    return self_ && self_->userID == userID;
}

void Core::setSelf(std::optional<SelfInfo> self)
{
    std::lock_guard lock(mutex_);
    self_ = std::move(self);
}

int32_t Core::loginStatus() const
{
    std::lock_guard lock(mutex_);
    return self_ ? kLoggedIn : kLoggedOut;
}

void Core::emit(const std::string& method, std::optional<std::string> data)
{
    deliver({method, std::nullopt, std::nullopt, std::nullopt, std::move(data)});
}

// The lock ends before deliver(), which takes the same non-recursive mutex.
void Core::answer(Callback callback)
{
    {
        std::lock_guard lock(mutex_);
        if (holding_) {
            held_.push_back(std::move(callback));
            return;
        }
    }
    deliver(callback);
}

void Core::deliver(const Callback& callback)
{
    CoreEventCallback* slot;
    int64_t port;
    {
        std::lock_guard lock(mutex_);
        slot = slot_;
        port = port_;
    }
    // With no callback registered the message is dropped, not kept for later.
    if (slot == nullptr || *slot == nullptr)
        return;
    // The code and the texts belong to this call, so the receiver must copy what it needs before
    // it returns.
    int32_t code = callback.errCode.value_or(0);
    auto pointer = [](const std::optional<std::string>& text) { return text ? text->c_str() : nullptr; };
    (*slot)(port, callback.method.c_str(), pointer(callback.operationID), pointer(callback.callMethodName),
        callback.errCode ? &code : nullptr, pointer(callback.data));
}

// Turning holding off does not send what is already held; that takes releaseAnswers().
void Core::holdAnswers(bool hold)
{
    std::lock_guard lock(mutex_);
    holding_ = hold;
}

void Core::releaseAnswers(bool reversed)
{
    runOnCoreThread([this, reversed] {
        std::vector<Callback> answers;
        {
            std::lock_guard lock(mutex_);
            // Swapped out under the lock and delivered without it. Answers A, B, C come out as C,
            // B, A when reversed.
            answers.swap(held_);
        }
        if (reversed)
            std::reverse(answers.begin(), answers.end());
        for (const auto& callback : answers)
            deliver(callback);
        return json();
    });
}

// The registered callback, the init count and config, and the count of later controls survive a
// reset.
void Core::reset()
{
    runOnCoreThread([this] {
        if (store_)
            store_->clear();
        std::lock_guard lock(mutex_);
        holding_ = false;
        held_.clear();
        calls_.clear();
        self_.reset();
        return json();
    });
}

json Core::testState() const
{
    std::lock_guard lock(mutex_);
    return {{"initCalls", initCalls_}, {"config", initConfig_}, {"heldAnswers", held_.size()},
        {"signedIn", self_.has_value()}, {"calls", calls_}, {"controlsOnTheirWay", laterControls_}};
}

void Core::controlLater(json commands, std::chrono::milliseconds delay)
{
    {
        // Raised before the thread starts and lowered after its last command, so testState() never
        // shows zero while commands are pending.
        std::lock_guard lock(mutex_);
        ++laterControls_;
    }
    // Detaching is possible because the core is never destroyed, so the captured pointer stays
    // valid.
    std::thread([this, commands = std::move(commands), delay] {
        std::this_thread::sleep_for(delay);
        for (const json& command : commands)
            VelmoraCoreTest_Control(command.dump().c_str());
        std::lock_guard lock(mutex_);
        --laterControls_;
    }).detach();
}

int64_t nowMs()
{
    using namespace std::chrono;
    return duration_cast<milliseconds>(system_clock::now().time_since_epoch()).count();
}

std::string newId()
{
    static std::mutex mutex;
    static std::mt19937_64 generator{std::random_device{}()};
    std::lock_guard lock(mutex);
    static const char digits[] = "0123456789abcdef";
    std::string id(32, '0');
    // The low four bits of each draw pick a digit: 0x2b & 15 is 11, which gives 'b'.
    for (auto& c : id)
        c = digits[generator() & 15];
    return id;
}

std::string textArgument(const json& arguments, const char* key)
{
    const auto found = arguments.find(key);
    if (found == arguments.end() || !found->is_string())
        throw CoreError(kErrorArguments, std::string("参数 ") + key + " 应为文本");
    return found->get<std::string>();
}

// An empty array gives an empty list, but a single item that is not a text refuses the whole list.
std::vector<std::string> textListArgument(const json& arguments, const char* key)
{
    const auto found = arguments.find(key);
    const auto refuse = [key] { return CoreError(kErrorArguments, std::string("参数 ") + key + " 应为文本列表"); };
    if (found == arguments.end() || !found->is_array())
        throw refuse();
    std::vector<std::string> list;
    for (const auto& item : *found) {
        if (!item.is_string())
            throw refuse();
        list.push_back(item.get<std::string>());
    }
    return list;
}

} // namespace velmora_core
