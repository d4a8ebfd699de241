// The create form's data: the name, the end date, their "missing" marks and the chosen members.
// Plain values held by ProjectFormController.
#pragma once

#include "utils/json.h"
#include <QList>
#include <QString>

struct FormDataMembersModel {
    QString user_id; // the organisation member's integer id, in decimal
    QString user_name;

    Json toJson() const;
    bool operator==(const FormDataMembersModel&) const = default;
};

struct ProjectFormDataModel {
    QString title; // as typed, untrimmed
    bool title_is_gl = false;
    QString description;
    bool description_is_gl = false;
    QString endTime; // "yyyy-MM-dd"
    bool endTime_is_gl = false;
    QList<FormDataMembersModel> members;

    Json toJson() const;
};
