/*
 * Picks the localised line for each page state by plain switches, with an empty string for states
 * that have no text of their own.
 */
#include "pages/single/widgets/call_state.h"

#include "res/str_res.h"

using velmora_common::StrRes;

QString CallStateTexts::hint(CallState state, CallType type, const QString& durationText)
{
    const bool video = type == CallType::video;
    switch (state) {
    case CallState::call:
        return video ? StrRes::waitingVideoCallHint() : StrRes::waitingVoiceCallHint();
    case CallState::beCalled:
        return video ? StrRes::invitedVideoCallHint() : StrRes::invitedVoiceCallHint();
    case CallState::connecting:
        return StrRes::connecting();
    case CallState::calling:
        // A video call shows its duration in a label of its own, so the hint stays empty; a voice
        // call shows it here, blank until the first tick.
        return video ? QString() : durationText;
    default:
        return {};
    }
}

QString CallStateTexts::smallWindowText(CallState state)
{
    switch (state) {
    case CallState::call:
        return StrRes::waitingToAnswer();
    case CallState::beCalled:
        return StrRes::invitedYouToCall();
    case CallState::calling:
        return StrRes::calling();
    case CallState::connecting:
        return StrRes::connecting();
    default:
        return {};
    }
}
