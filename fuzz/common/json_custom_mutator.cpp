// The mutator of the JSON fuzz targets: three mutants in four are structural when the input is
// JSON (json_mutator.h), the rest are libFuzzer's byte mutations.
#include "json_mutator.h"

#include <cstdint>
#include <cstring>

extern "C" size_t LLVMFuzzerMutate(uint8_t* data, size_t size, size_t maxSize);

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
