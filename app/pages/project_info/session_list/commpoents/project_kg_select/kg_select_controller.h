// The knowledge picker's controller: the project's layers ("core", "special", "support",
// "important_chat", then any other the server sends, in its order), their expanded and
// select-all flags, and the hand-over of the selection to the start-point form. Registered
// permanently by the first picker; the expanded flags outlast the picker.
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>

class kgSelectController : public Controller {
    Q_OBJECT
public:
    // The registered instance, registered now when there is none.
    static kgSelectController* shared();
    // The four layers, each empty.
    static Json emptyLayers();
    // The label and help text of a layer key ("未知层" + key and no help for other keys).
    static QString layerLabel(const QString& key);
    static QString layerHelp(const QString& key);
    // A size in tokens: "9999 token", "1.2345万 token", "2.0万 token".
    static QString tokenSize(const Json& size);

    QString projectId;
    Json kgData = emptyLayers();
    QHash<QString, bool> kgDataOpen{{QStringLiteral("core"), true}, {QStringLiteral("special"), true},
        {QStringLiteral("support"), true}, {QStringLiteral("important_chat"), true}};
    QHash<QString, bool> selectAll;

    // A new opening: empty layers, no selection, then the server's layers.
    void open(const QString& project);
    QCoro::Task<void> getProjectMaterialMutilList();
    // Switches one entry (layer key and position in it).
    void checkChange(bool value, const QString& key, int index);
    void selecAllCheckChange(const QString& key);
    void changeKgDataOpenStatus(const QString& key);
    bool isOpen(const QString& key) const { return kgDataOpen.value(key, true); }
    // Hands every selected entry to the start-point form's item at `position`; false (after
    // "至少选择一个") when none is selected.
    bool getSelectData(int position);

private:
    void recountSelectAll();
    quint64 m_loadSerial = 0;
};
