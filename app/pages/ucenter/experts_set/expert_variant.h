// What tells the three expert pages apart (experts, outline experts, my experts): their server
// operations, the id key of their socket frames, their texts, which fields they edit and where
// their grant comes from. Everything else is ExpertsLogic and ExpertsPage.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QString>

struct ExpertVariant {
    using Operation = QCoro::Task<Json> (*)(Json);

    Operation list;
    Operation add;
    Operation update;
    QCoro::Task<bool> (*remove)(Json);
    const char* idKey; // of "thread_project_kg" frames: "expert_id" or "outline_expert_id"
    QString title;
    QString addText;
    QString deleteText;
    QString editHeading;
    QString nameLabel;
    QString nameHint;
    QString knowledgeHeading;
    bool outline = false; // the knowledge panel's flag
    bool editsDetails = true; // opening line, background and recommended questions
    bool grantFromSettings = false; // the installation's grant instead of the route argument

    static const ExpertVariant& experts();
    static const ExpertVariant& outlineExperts();
    static const ExpertVariant& myExperts();
};

// The preferences key of the installation's grant of the my-experts page.
inline const QString kMyExpertsGrantKey = QStringLiteral("my_experts_power_uuid");
