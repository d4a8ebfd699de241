// The messages of the event bus: `BusModel` (an event name and its payload text) and `BusModel2`
// (a copied text handed to the page named). Plain values created by the sender.
#pragma once

#include <QString>
#include <nlohmann/json.hpp>
#include <optional>

struct BusModel {
    std::optional<QString> name;
    std::optional<QString> data;

    // {"name", "data"}; only for printing a received message.
    nlohmann::ordered_json toJson() const;
};

struct BusModel2 {
    QString text;
    QString pageName;

    nlohmann::ordered_json toJson() const;
};
