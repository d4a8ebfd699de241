/*
 * Starts the IM SDK once per process and lets tests steer the core library beneath it. start runs
 * startOnce on first use and afterwards returns the same record; resetCore goes through it before
 * sending its reset command. control calls the core's exported function directly, while request
 * goes through VelmoraManager.
 */
#include "im_fixture.h"

#include "await.h"

#include <QCoreApplication>
#include <QTemporaryDir>
#include <dlfcn.h>
#include <gtest/gtest.h>

namespace im_fixture {

namespace {
QCoro::Task<bool> initSdk(QString dataDir, bool* done)
{
    const bool result
        = co_await VelmoraManager::initSdk("http://127.0.0.1:10002", dataDir, dataDir, "ws://127.0.0.1:10001");
    *done = true;
    co_return result;
}

StartRecord startOnce()
{
    static QTemporaryDir dataDir;
    StartRecord record;
    record.dataDir = dataDir.path();
    bool firstDone = false;
    // Not awaited yet, so that the second call can overlap it. Both must finish before this
    // function returns, as initSdk writes through a pointer to a local flag.
    auto first = initSdk(dataDir.path(), &firstDone);
    bool secondDone = false;
    record.second = testing_support::await(initSdk(dataDir.path(), &secondDone));
    record.secondFinishedFirst = !firstDone;
    record.first = testing_support::await(std::move(first));
    testing_support::await(VelmoraManager::request("Login", {{"userID", "me"}, {"token", "t-me"}}));
    return record;
}

// The stand-in core, once the IM layer has loaded it; nullptr before.
void* loadedCore()
{
    const QString path = QCoreApplication::applicationDirPath() + "/libvelmora_core.so";
    // RTLD_NOLOAD yields a handle only if the library is already in the process, so asking never
    // loads it.
    return dlopen(path.toUtf8().constData(), RTLD_NOW | RTLD_NOLOAD);
}
} // namespace

const StartRecord& start()
{
    static const StartRecord record = startOnce();
    return record;
}

void resetCore()
{
    start();
    control({{"command", "reset"}});
    testing_support::await(VelmoraManager::request("Login", {{"userID", "me"}, {"token", "t-me"}}));
}

void clearCore()
{
    // Unlike resetCore, this neither starts the SDK nor logs in again.
    if (loadedCore())
        control({{"command", "reset"}});
}

Json control(const Json& command)
{
    using Control = const char* (*)(const char*);
    void* core = loadedCore();
    EXPECT_NE(core, nullptr) << "the core is not loaded";
    const auto function = reinterpret_cast<Control>(dlsym(core, "VelmoraCoreTest_Control"));
    const auto answer = Json::parse(function(command.dump().c_str()));
    EXPECT_TRUE(answer.at("ok").get<bool>()) << answer.dump();
    return answer.value("result", Json());
}

Json request(const std::string& method, const Json& data)
{
    return testing_support::await(VelmoraManager::request(method, data));
}

} // namespace im_fixture
