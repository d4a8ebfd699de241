// The push controller over a recording push client and over the desktop's, which fails every
// call: the alias follows the user, the badge calls pass through, events are logged by name only.
#include "core/controller/push_controller.h"
#include "framework/registry.h"
#include "recording_devices.h"

#include <QTemporaryFile>
#include <await.h>
#include <cstdio>
#include <gtest/gtest.h>
#include <unistd.h>

namespace {

// What the application's logger writes to the console while it lives (standard output is sent
// to a file meanwhile).
class ConsoleCapture {
public:
    ConsoleCapture()
    {
        std::fflush(stdout);
        m_saved = ::dup(STDOUT_FILENO);
        EXPECT_TRUE(m_file.open());
        ::dup2(m_file.handle(), STDOUT_FILENO);
    }
    ~ConsoleCapture() { restore(); }

    QString text()
    {
        restore();
        m_file.seek(0);
        return QString::fromUtf8(m_file.readAll());
    }

private:
    void restore()
    {
        if (m_saved < 0)
            return;
        std::fflush(stdout);
        ::dup2(m_saved, STDOUT_FILENO);
        ::close(m_saved);
        m_saved = -1;
    }

    QTemporaryFile m_file;
    int m_saved = -1;
};

class PushTest : public ::testing::Test {
protected:
    void SetUp() override { Registry::resetInstance(); }
    void TearDown() override
    {
        Registry::resetInstance();
        PushClient::replaceInstance(nullptr);
    }

    DeviceLog devices;
};

} // namespace

TEST_F(PushTest, StartsTheClientAndBindsTheAliasToTheUser)
{
    auto client = std::make_unique<RecordingPushClient>(devices);
    RecordingPushClient* recording = client.get();
    PushClient::replaceInstance(std::move(client));
    auto* push = Registry::instance().put(std::make_unique<PushController>());
    EXPECT_EQ(devices.lines.value(0), "push initialised");
    EXPECT_TRUE(recording->handler);

    push->login(QStringLiteral("42"));
    PushController::setBadge(3);
    PushController::resetBadge();
    EXPECT_EQ(devices.lines.mid(1), (QStringList{"bindAlias 42 42", "push badge 3", "push badge reset"}));
}

TEST_F(PushTest, EventsAreLoggedByNameWithoutTheirData)
{
    auto client = std::make_unique<RecordingPushClient>(devices);
    RecordingPushClient* recording = client.get();
    PushClient::replaceInstance(std::move(client));
    Registry::instance().put(std::make_unique<PushController>());
    ASSERT_TRUE(recording->handler);
    ConsoleCapture console;
    recording->handler(PushEvent::clientIdReceived, "cid-7f3a-secret");
    recording->handler(PushEvent::deviceTokenRegistered, "token-91bd-secret");
    recording->handler(PushEvent::notificationArrived, {{"body", "body-55ce-secret"}});
    const QString log = console.text();
    EXPECT_TRUE(log.contains("clientIdReceived"));
    EXPECT_TRUE(log.contains("deviceTokenRegistered"));
    EXPECT_TRUE(log.contains("notificationArrived"));
    EXPECT_FALSE(log.contains("secret"));
}

// The desktop has no push service: every call fails, is logged, and the caller carries on.
TEST_F(PushTest, WithoutAPushServiceEveryCallIsLoggedAndNothingFails)
{
    ConsoleCapture console;
    auto* push = Registry::instance().put(std::make_unique<PushController>());
    EXPECT_NO_THROW(testing_support::await(push->initGetuiSdk()));
    EXPECT_NO_THROW(push->login(QStringLiteral("42")));
    EXPECT_NO_THROW(push->logout());
    EXPECT_NO_THROW(PushController::setBadge(3));
    EXPECT_NO_THROW(PushController::resetBadge());
    const QString log = console.text();
    for (const char* line : {"Getui initialize: 推送服务不可用", "Getui bindAlias: 推送服务不可用",
             "Getui unbindAlias: ", "Getui setBadge: 推送服务不可用", "Getui resetBadge: 推送服务不可用"})
        EXPECT_TRUE(log.contains(QString::fromUtf8(line))) << line;
}
