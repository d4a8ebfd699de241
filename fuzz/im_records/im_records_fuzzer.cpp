// Feeds arbitrary bytes to the message, conversation and user readers. Any input must either
// decode or fail with JsonReadError; a decoded record must read its own JSON back unchanged.
#include "json_mutator.h"
#include "models/conversation_info.h"
#include "models/message.h"
#include "models/user_info.h"

#include <cstdio>
#include <cstdlib>
#include <cstring>

namespace {

template <class Record> void checkReader(const Json& input, const char* name)
{
    std::optional<Record> record;
    try {
        record = Record::fromJson(input);
    } catch (const JsonReadError&) {
        return;
    }
    const Json once = record->toJson();
    const Json twice = Record::fromJson(once).toJson();
    const std::string text = once.dump();
    if (text != twice.dump()) {
        std::fprintf(stderr, "%s does not read its own JSON back:\n%s\n%s\n", name, text.c_str(), twice.dump().c_str());
        std::abort();
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    const Json input = Json::parse(data, data + size, nullptr, false);
    if (input.is_discarded())
        return 0;
    checkReader<Message>(input, "Message");
    checkReader<ConversationInfo>(input, "ConversationInfo");
    checkReader<UserInfo>(input, "UserInfo");
    return 0;
}

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

// Three mutants in four are structural when the input is JSON; the rest are byte mutations.
extern "C" size_t LLVMFuzzerCustomMutator(uint8_t* data, size_t size, size_t maxSize, unsigned int seed)
{
    json_mutator::Random random(seed);
    Json document = Json::parse(data, data + size, nullptr, false);
    if (document.is_discarded() || random() % 4 == 0)
        return LLVMFuzzerMutate(data, size, maxSize);
    json_mutator::mutate(document, random);
    const std::string text = document.dump();
    if (text.size() > maxSize)
        return LLVMFuzzerMutate(data, size, maxSize);
    std::memcpy(data, text.data(), text.size());
    return text.size();
}
