// Feeds arbitrary bytes to the message, conversation and user readers. Any input must either
// decode or fail with JsonReadError; a decoded record must read its own JSON back unchanged. The
// one-pass JSON reader must build what the full parser builds, or leave the text to it.
#include "models/conversation_info.h"
#include "models/message.h"
#include "models/user_info.h"
#include "round_trip.h"
#include "utils/plain_json_reader.h"

#include <cstddef>
#include <cstdint>

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Json input = Json::parse(data, data + size, nullptr, false);
    const auto plain = readPlainJson(std::string_view(reinterpret_cast<const char*>(data), size), kMaxJsonDepth);
    if (plain && (input.is_discarded() || plain->dump() != input.dump()))
        round_trip::fail("readPlainJson", "differs from the full parser", plain->dump(), input.dump());
    if (input.is_discarded())
        return 0;
    round_trip::check<Message>(input, "Message");
    round_trip::check<ConversationInfo>(input, "ConversationInfo");
    round_trip::check<UserInfo>(input, "UserInfo");
    return 0;
}
