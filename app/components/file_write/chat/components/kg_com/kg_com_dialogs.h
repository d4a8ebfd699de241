// The dialogs a knowledge panel opens itself: layer help, capacity, project background, rename,
// the delete confirmations, the template title, the menu's dispatch and the file preview. Each
// function opens its dialog and returns; the dialog acts on the panel's state while it lives.
#pragma once

#include "utils/json.h"
#include <QPointer>
#include <QString>

class KgComState;

namespace kg_dialogs {

// The menu entries: value (= label) and help text, in order.
struct MenuEntry {
    QString value;
    QString help;
};
const QList<MenuEntry>& menuList();

void layerHelp(int layer);
void capacity(QPointer<KgComState> state);
void projectPrompt(QPointer<KgComState> state);
void rename(QPointer<KgComState> state, const Json& record, int layer);
void confirmDelete(QPointer<KgComState> state, const Json& record, int layer);
// A waiting file of the batch pane, by its path.
void confirmDeletePending(QPointer<KgComState> state, const QString& path);
// "共享此模板" (kind 1) or "收藏此模板" (kind 2): the title dialog.
void templateTitle(QPointer<KgComState> state, int kind);
// A menu entry chosen.
void menuChange(QPointer<KgComState> state, const QString& value);
// The file's preview, or "无权限查看" for a file the user may not open; nothing while unready.
void preview(QPointer<KgComState> state, const Json& record);

} // namespace kg_dialogs
