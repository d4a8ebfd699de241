// The records of PayAPI and UserAPI: a created payment order and a row of the wallet's usage log.
// Plain values read from the server's JSON.
#pragma once

#include "model/record_fields.h"

#include <optional>

// A created payment order. Its keys are capitalised as the server sends them; `PayAPI.pay` sends
// them back as "service_sn" and "service_type". The failure value of `PayAPI.create` has no
// member set (`toJson` writes absent members as null); a read order has all four.
struct OrderModel : record_fields::Record<OrderModel> {
    static constexpr const char* kName = "OrderModel";

    std::optional<QString> serviceSn; // "ServiceSn", the order's serial number
    std::optional<QString> serviceType; // "ServiceType", the kind of service bought
    std::optional<qint64> price; // in fen
    std::optional<QString> desc;

    static OrderModel fromJson(const Json& json);
    bool operator==(const OrderModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("ServiceSn", self.serviceSn);
        field("ServiceType", self.serviceType);
        field("price", self.price);
        field("desc", self.desc);
    }
};

// One row of the wallet log (a top-up, type 1 or 3, or spending, type 2). Every member but
// `price` may be absent; `price` (yuan) must be a number or a numeric text.
struct UserLogModel : record_fields::Record<UserLogModel> {
    static constexpr const char* kName = "UserLogModel";

    std::optional<qint64> channel;
    std::optional<qint64> completionTokens; // "completion_tokens"
    std::optional<QString> content; // top-up rows' description
    std::optional<qint64> createdAt; // "created_at", seconds since 1970
    std::optional<qint64> id;
    std::optional<QString> modelName; // "model_name"
    std::optional<qint64> promptTokens; // "prompt_tokens"
    std::optional<qint64> quota; // credit moved, in tokens
    double price = 0;
    std::optional<QString> tokenName; // "token_name"
    std::optional<qint64> type;
    std::optional<qint64> userId; // "user_id"
    std::optional<QString> username;

    bool operator==(const UserLogModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("channel", self.channel);
        field("completion_tokens", self.completionTokens);
        field("content", self.content);
        field("created_at", self.createdAt);
        field("id", self.id);
        field("model_name", self.modelName);
        field("prompt_tokens", self.promptTokens);
        field("quota", self.quota);
        field("price", self.price, record_fields::decimal);
        field("token_name", self.tokenName);
        field("type", self.type);
        field("user_id", self.userId);
        field("username", self.username);
    }
};
