// The knowledge layers and the reading of knowledge-file records (`KgFileModel`): the server's
// JSON objects kept whole (unknown keys included), since they ride the bus and are replaced by
// live events. Plain functions over those objects.
#pragma once

#include "utils/json.h"
#include <QString>
#include <array>
#include <optional>
#include <utility>
#include <vector>

namespace kg_file {

using Record = Json;

// One knowledge layer: its key, the level records and requests use, its title, help text and icon.
struct Layer {
    const char* key;
    int level;
    QString title;
    QString help;
    QString icon;
};

inline constexpr int kLayerCount = 4;

// "core" 1, "special" 2, "support" 3, "important_chat" 0, in this order.
const std::array<Layer, kLayerCount>& layers();
// The index of the layer `key` names; -1 for any other key.
int layerOfKey(const QString& key);
// The index of the layer of a record's `level` (an integer 0-3); -1 for anything else.
int layerOfLevel(const Record& level);

// `status` absent, null or "success".
bool isReady(const Record& record);
// `status` as text; empty when absent or not a text.
QString status(const Record& record);
// A text or number field as text ("7" for 7); empty otherwise.
QString text(const Record& record, const char* key);
// An id as the requests send it: a number written out, a text as it is.
QString idText(const Record& id);
// The record's `active` is the integer 1.
bool isActive(const Record& record);

// The size in tokens: "512 token", "2.0万 token", "1.525万 token"; empty when absent or "".
QString sizeText(const Record& size);

// The files of a panel by layer, in the layers' order.
using Layers = std::array<std::vector<Record>, kLayerCount>;

// Appends the list of every key of `answer` that names a layer after what the layer holds (the
// records are moved out of `answer`).
void mergeLists(Layers& layers, Record answer);
// Where the record of `thread` is: the last layer holding one, at its first position there.
std::optional<std::pair<int, size_t>> findThread(const Layers& layers, const Record& thread);
// Every record gets `active` 1 when its id is in `ids` (same value and JSON type), else 0.
void activateOnly(Layers& layers, const Record& ids);

// The record of a processing entry {status, data}: `data` with the entry's `status`; null when
// the entry holds no record object.
Record recordOfEntry(const Record& entry);

} // namespace kg_file
