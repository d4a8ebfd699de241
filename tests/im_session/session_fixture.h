// The IM session controller on the real bridge and stand-in core: the start-up (run once per
// process, as the IM layer starts once) and, per test, a fresh application controller with
// recording devices, a recording push client and a signed-in IM controller.
#pragma once

#include "core/controller/app_controller.h"
#include "core/controller/im_controller.h"
#include "recording_devices.h"

#include <QList>
#include <QTemporaryDir>
#include <await.h>
#include <gtest/gtest.h>

namespace im_session {

// What the one start-up through the IM controller did.
struct StartUp {
    bool listenerAtOnce = false; // registered as the IM listener when the controller was put
    bool drawnBeforeSignIn = false; // a frame was drawn before the profile arrived
    QString imUserID; // the IM manager's user afterwards
    std::optional<QString> profileUserID;
    QList<IMSdkStatus> statuses; // heard on the status stream during the start-up
};

// Starts the IM layer through IMController with a stored login of "im-owner", once.
const StartUp& startUp();

} // namespace im_session

class ImSessionTest : public ::testing::Test {
protected:
    void SetUp() override;
    void TearDown() override;

    // Signs `userID` in through the controller, with `ex` as the profile's settings text when
    // given (set on the core first, then signed in again so that the switches follow).
    void signIn(const QString& userID, const std::optional<QString>& ex = {});
    // Collects what a stream delivers into `into`.
    template <typename Subject, typename T> void collect(Subject& subject, QList<T>& into)
    {
        subject.listen(&context, [&into](const T& value) { into << value; });
    }

    QTemporaryDir storage;
    DeviceLog devices;
    RecordingAlertDevice* device = nullptr;
    RecordingSoundPlayer* player = nullptr;
    RecordingPushClient* push = nullptr;
    AppController* app = nullptr;
    IMController* im = nullptr;
    QObject context;
};
