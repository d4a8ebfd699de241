// The messages the bridge posts for the core's callbacks, and its registration with the core.
#include "bridge_fixture.h"
#include "fake_core.h"
#include "fake_runtime.h"

#include <cstdlib>
#include <cstring>
#include <dlfcn.h>
#include <thread>

namespace {

// A null text or an empty `errCode` means that the core leaves the field out. `expected` is the
// whole text, so key order and spacing count too.
struct CallbackCase {
    const char* name;
    const char* method;
    const char* operationID;
    const char* callMethodName;
    std::optional<int32_t> errCode;
    const char* data;
    const char* expected;
};

TEST_F(BridgeTest, EachCallbackBecomesOneExactJsonText)
{
    const CallbackCase cases[] = {
        {"method only", "OnConnecting", nullptr, nullptr, std::nullopt, nullptr, R"({"method":"OnConnecting"})"},
        {"all fields", "OnError", "0f3a", "Login", 10001, R"({"a":1})",
            R"({"method":"OnError","operationID":"0f3a","callMethodName":"Login","errCode":10001,"data":"{\"a\":1}"})"},
        {"empty texts", "OnSuccess", "", "", std::nullopt, "",
            R"({"method":"OnSuccess","operationID":"","callMethodName":"","data":""})"},
        {"zero code", "OnError", nullptr, nullptr, 0, nullptr, R"({"method":"OnError","errCode":0})"},
        {"negative code", "OnError", nullptr, nullptr, -5, nullptr, R"({"method":"OnError","errCode":-5})"},
        {"smallest code", "OnError", nullptr, nullptr, INT32_MIN, nullptr,
            R"({"method":"OnError","errCode":-2147483648})"},
        {"escapes", "OnRecvNewMessage", nullptr, nullptr, std::nullopt, "a\"b\\c\nd\te\rf\bg\fh\x01i\x1fj",
            R"({"method":"OnRecvNewMessage","data":"a\"b\\c\nd\te\rf\bg\fh\u0001i\u001fj"})"},
        {"chinese", "OnRecvNewMessage", nullptr, nullptr, std::nullopt, "你好，世界",
            R"({"method":"OnRecvNewMessage","data":"你好，世界"})"},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(postedFor(c.method, c.operationID, c.callMethodName, c.errCode, c.data), c.expected);
    }
}

TEST_F(BridgeTest, TextsOverwrittenAfterTheCallbackReturnsDoNotChangeThePost)
{
    // Heap copies, so that each text can be destroyed the moment the callback returns, possibly
    // before the posting thread has turned it into JSON.
    char* method = strdup("OnSuccess");
    char* operationID = strdup("op-1");
    char* data = strdup("{\"userID\":\"u1\"}");
    auto* code = static_cast<int32_t*>(malloc(sizeof(int32_t)));
    *code = 7;
    fakeCoreFire(method, operationID, "GetSelfUserInfo", code, data);
    for (char* text : {method, operationID, data}) {
        // Overwritten before it is freed, so a late read shows up as a run of x even where the
        // freed memory can still be read.
        memset(text, 'x', strlen(text));
        free(text);
    }
    *code = 99;
    free(code);

    ASSERT_TRUE(fake_runtime::waitForAttempts(1));
    EXPECT_EQ(fake_runtime::posted().at(0).text,
        R"({"method":"OnSuccess","operationID":"op-1","callMethodName":"GetSelfUserInfo","errCode":7,"data":"{\"userID\":\"u1\"}"})");
}

TEST_F(BridgeTest, ClosedPortPrintsThePostFailure)
{
    fake_runtime::closePort(kPort);
    testing::internal::CaptureStdout();
    fakeCoreFire("OnConnectSuccess", nullptr, nullptr, nullptr, nullptr);
    // An attempt is counted before the refusal gets back to the bridge, so this wait does not show
    // that the line is printed yet; the unload after it does.
    ASSERT_TRUE(fake_runtime::waitForAttempts(1));
    unload(); // the post in hand is finished first
    EXPECT_EQ(testing::internal::GetCapturedStdout(), "[velmora_bridge] Posting message to port failed.\n");
    EXPECT_TRUE(fake_runtime::posted().empty());
}

TEST_F(BridgeTest, CallbackWithoutMethodIsDropped)
{
    // The callback without a method goes first: were it posted, it would stand at index 0, ahead
    // of "OnConnecting".
    fakeCoreFire(nullptr, "op", nullptr, nullptr, "data");
    fakeCoreFire("OnConnecting", nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fake_runtime::waitForAttempts(1));
    unload();
    ASSERT_EQ(fake_runtime::posted().size(), 1u);
    EXPECT_EQ(fake_runtime::posted().at(0).text, R"({"method":"OnConnecting"})");
}

TEST_F(BridgeTest, RuntimeTableOfAnotherMajorVersionIsRefused)
{
    EXPECT_EQ(bridge->initializeApiDL(nullptr), -1);
    EXPECT_EQ(bridge->initializeApiDL(fake_runtime::table(1)), -1);
    EXPECT_EQ(bridge->initializeApiDL(fake_runtime::table(3)), -1);
    // The table taken over before still posts.
    EXPECT_EQ(postedFor("OnConnecting", nullptr, nullptr, std::nullopt, nullptr), R"({"method":"OnConnecting"})");
}

// The print callback receives nothing but the text, so the test reads what it was given from these
// globals. They need no lock because the print is expected on the registering thread itself.
std::string printedText;
std::thread::id printedOn;
void recordPrint(const char* text)
{
    printedText = text;
    printedOn = std::this_thread::get_id();
}

TEST_F(BridgeTest, RegistrationHandsTheCoreThePortAndConfirms)
{
    bridge->setPrintCallback(recordPrint);
    // 77 differs from the port the fixture registered, so finding it in the core and on the post
    // shows that a new registration replaces the old one.
    bridge->registerCallback(fakeCoreModule(), 77);
    bridge->setPrintCallback(nullptr);
    EXPECT_EQ(fakeCoreRegisteredPort(), 77);
    EXPECT_EQ(printedText, "IM 回调已注册。");
    EXPECT_EQ(printedOn, std::this_thread::get_id());

    fakeCoreFire("OnConnecting", nullptr, nullptr, nullptr, nullptr);
    ASSERT_TRUE(fake_runtime::waitForAttempts(1));
    EXPECT_EQ(fake_runtime::posted().at(0).port, 77);

    // Emptied first, so that a confirmation printed without a callback in place could not hide
    // behind the earlier text.
    printedText.clear();
    bridge->registerCallback(fakeCoreModule(), kPort);
    EXPECT_TRUE(printedText.empty());
}

TEST_F(BridgeTest, CoreWithoutRegisterCallbackIsNotCalled)
{
    // RTLD_NOLOAD yields a handle only if the library is already in the process, hence the
    // assertion. The handle counts as a reference, which the dlclose at the end gives back.
    void* withoutExport = dlopen("libcjson.so.1", RTLD_NOW | RTLD_NOLOAD);
    ASSERT_NE(withoutExport, nullptr);
    testing::internal::CaptureStdout();
    // A null module is reported just like one without the export. Neither 5 nor 6 may reach the
    // core, which must keep the fixture's port.
    bridge->registerCallback(withoutExport, 5);
    bridge->registerCallback(nullptr, 6);
    EXPECT_EQ(testing::internal::GetCapturedStdout(),
        "[velmora_bridge] RegisterCallback not found in the IM core.\n"
        "[velmora_bridge] RegisterCallback not found in the IM core.\n");
    EXPECT_EQ(fakeCoreRegisteredPort(), kPort);
    dlclose(withoutExport);
}

} // namespace
