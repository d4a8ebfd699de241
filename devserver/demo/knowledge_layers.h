// The demo's layered knowledge bases: every project, expert and outline expert has files in four
// layers ("core", "special", "support", "important_chat"), files still being processed, and the
// project's automatic-filter flag and background text. Kept in memory while the server runs and
// shared by the knowledge routes (knowledge_layers.cpp, knowledge_templates.cpp).
#pragma once

#include "devserver/demo/requests.h"

#include <QMap>
#include <QString>
#include <memory>

namespace devserver {
class DevServer;
}

namespace devserver::demo {

struct KnowledgeOwner {
    Json layers; // layer key -> list of records
    Json processing = Json::object(); // thread id -> {"status", "data"}
    int autoFilter = 0;
    std::optional<std::string> prompt; // the background text once changed
};

struct KnowledgeStore {
    QMap<QString, KnowledgeOwner> owners; // "p:<id>", "e:<id>", "o:<id>"
    int nextId = 9100;
    int nextThread = 5100;
    Json templates = Json::array(); // {"id", "kind", "project_id", "title", "sharer", ..., "layers"}
    int nextTemplate = 300;

    // The owner, seeded with demo files the first time it is asked for.
    KnowledgeOwner& owner(const QString& key);
};

std::shared_ptr<KnowledgeStore> knowledgeStore();
// "p:3106" for a request's project, "e:ex1" / "o:ox1" for an expert's.
QString ownerKeyOf(const Json& fields);
// The layer key of a level 0-3; empty for any other.
std::string layerKeyOfLevel(long long level);

// POST /im-p/api/v1/project/pkg/create of a knowledge file (any type but 2): answers "start" and
// pushes the processing result about a second later.
Reply createKnowledgeFile(DevServer& server, const Json& body);
void installKnowledgeTemplates(DevServer& server);

} // namespace devserver::demo
