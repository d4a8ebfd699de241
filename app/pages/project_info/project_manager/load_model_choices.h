// Loading the answer sources a composer offers: the project's model choices (kept apart from the
// records, which the fuzzers build without the coroutine library) and the expert picker's entries;
// and the model fields the composer controllers share.
#pragma once

#include "model/project/models.h"

#include "utils/json.h"
#include <QCoroTask>
#include <optional>

// The project's model choices from the server; none when the request fails (the request shows the
// server's message).
QCoro::Task<ModelChoices> loadModelChoices(QString projectId);
// The expert picker's entries ("无专家", the experts, "多专家"); nothing when the server refuses.
QCoro::Task<std::optional<Json>> loadExpertList();

// A composer controller's models: the ones offered and those behind the "通用" and "写作增强" chips.
struct ComposerModels {
    QList<Model> modelList;
    Model generalModel; // empty until a load names one
    Model writingModel;

    // Takes a load's choices; a chip keeps its earlier model when the load names none for it.
    void takeModelChoices(const ModelChoices& choices);
    // The chip a composer starts on: the writing model's value when the project offers models and
    // names one, else empty.
    QString defaultModel2() const;
};
