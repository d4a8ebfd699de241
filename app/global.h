// The process-wide login state (`Global::token`) and the JSON helpers over local storage.
// `Global::init` is the start-up step that opens storage, restores the login record and, after the
// next frame, starts the application WebSocket with the hooks that announce its state.
#pragma once

#include "model/user_token_model.h"

#include "utils/json.h"
#include <QString>
#include <optional>

class Global {
public:
    // The preferences key of the login record; its value is kept with the credentials.
    static constexpr const char* kUserToken = "user_token";

    // The current login record. Before start-up a record with no fields (no authorization
    // headers); nothing after a sign-out.
    static std::optional<UserTokenModel> token;
    // True when the signed-in user belongs to no organisation (set by the sign-in).
    static inline bool isPersonalAccount = false;
    // True while the login page signs a user in: a 401 answer meanwhile does not undo it.
    static inline bool signInRunning = false;

    // Start-up, in order: the HTTP client, local storage (opened at `storagePath`, or at its
    // default place, unless it is open there already), the stored login record, the WebSocket
    // client (sending `login` when connected) and its two hooks.
    static void init(const QString& storagePath = {});

    // Replaces the login record, sends `login` with its token (or `logout` without one) and stores
    // it under "user_token" (JSON null without one).
    static void saveToken(std::optional<UserTokenModel> record);

    // "kg_uuid" and "kg_project_uuids" (knowledge-base grants) stay in memory and are forgotten at
    // sign-out; every other key goes to local storage.
    static bool setStorageStrModel(const QString& key, const Json& value);
    // The stored value when it was stored as a text; nothing otherwise.
    static std::optional<QString> getStorageStrModel(const QString& key);
    // Forgets the in-memory keys (sign-out; tests).
    static void forgetMemoryOnlyValues();
    // The stored login record; nothing when "user_token" is absent, null or unreadable.
    static std::optional<UserTokenModel> getStorageModel();
};
