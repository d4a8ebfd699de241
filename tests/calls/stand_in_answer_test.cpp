// The stand-in core answers call invitations as the peer's client would; the loopback room lets
// an accepting peer in.
#include "calls_fixture.h"

#include "im_fixture.h"

using testing_support::waitUntil;

TEST_F(CallsTest, APeerWhoAcceptsJoinsTheRoomAndTheCallRuns)
{
    im_fixture::control({{"command", "callAnswer"}, {"userID", kPeer}, {"code", 201}, {"delayMs", 0}});
    placeCall(CallType::video);
    ASSERT_TRUE(waitUntil([this] { return controls()->callState() == CallState::calling; }));
    ASSERT_EQ(room->remoteParticipants().size(), 1);
    EXPECT_EQ(room->remoteParticipants().first()->name(), QStringLiteral("柏林"));
    EXPECT_FALSE(ring->playing);
    EXPECT_EQ(page()->smallWindow()->stateText(), QStringLiteral("通话中"));
    EXPECT_FALSE(controls()->detailsVisible());
    // Code 0 leaves invitations unanswered, as the next test shows, and so takes back the 201 set
    // above.
    im_fixture::control({{"command", "callAnswer"}, {"userID", kPeer}, {"code", 0}});
}

TEST_F(CallsTest, APeerWhoRejectsClosesTheCallAndOneWhoNeverAnswersRings)
{
    im_fixture::control({{"command", "callAnswer"}, {"userID", kPeer}, {"code", 202}, {"delayMs", 0}});
    placeCall(CallType::audio, false);
    ASSERT_TRUE(waitUntil([this] { return !VelmoraLiveClient::instance().busy(); }));
    // The one signal is the invitation; after a rejection the caller sends nothing more of its
    // own.
    EXPECT_EQ(sentSignals().size(), 1);

    im_fixture::control({{"command", "callAnswer"}, {"userID", kPeer}, {"code", 0}});
    placeCall(CallType::audio);
    // An unanswered call has no new state to wait for, so the ringing is checked after settle()
    // instead of through waitUntil.
    settle();
    EXPECT_TRUE(pageOpen());
    EXPECT_TRUE(ring->playing);
    EXPECT_EQ(controls()->callState(), CallState::call);
}
