// The messages of the event bus: `BusModel` (an event name and its payload, as text or handed on
// parsed) and `BusModel2` (a copied text handed to the page named). Plain values created by the
// sender.
#pragma once

#include "utils/json.h"
#include <QString>
#include <memory>
#include <optional>

struct BusModel {
    std::optional<QString> name;
    std::optional<QString> data;
    // The payload already parsed (a socket frame handed on): `data` then stays empty, and no
    // listener parses it again.
    std::shared_ptr<const Json> value;

    // The payload as JSON: `value`, else `data` parsed; null without a payload or for text that is
    // not JSON.
    std::shared_ptr<const Json> json() const;

    // {"name", "data"}; only for printing a received message.
    Json toJson() const;
};

struct BusModel2 {
    QString text;
    QString pageName;

    Json toJson() const;
};
