// The project's material usage as the server reports it; the workspace warns before a send when
// the active materials (`active_num`) exceed the normal capacity (`chat_total`). Plain value.
#pragma once

#include "model/record_fields.h"

struct PMaterialModal {
    qint64 num = 0;
    qint64 total = 0;
    double percent = 0.0;
    qint64 chat_total = 0;
    qint64 active_num = 0;

    // Missing keys and nulls give 0; a value of another JSON type throws JsonReadError.
    static PMaterialModal fromJson(const Json& json);
    Json toJson() const;

    bool operator==(const PMaterialModal&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("num", self.num);
        field("total", self.total);
        field("percent", self.percent);
        field("chat_total", self.chat_total);
        field("active_num", self.active_num);
    }
};
