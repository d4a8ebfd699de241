// The template edit page's controller: a copy of one template (name, target, background items,
// analysis frame, id) and its save back to the server. Registered in the scope of the "模板编辑"
// dialog.
#pragma once

#include "framework/controller.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"

#include "utils/json.h"
#include <QCoroTask>

class ModelEditController : public Controller {
    Q_OBJECT
public:
    static BgItems::Settings editSettings();
    explicit ModelEditController(BgItems::Settings settings = editSettings(), QObject* parent = nullptr);

    QString mName;
    QString target;
    QString analysis;
    QString id;
    QString sessionId;

    BgItems& bg() { return *m_bg; }

    // Takes the row's values (the background items as a copy of the row's).
    void initData(const Json& row);
    // Empties the form; the template id stays, so a save still changes that template.
    void resetForm();
    QCoro::Task<bool> saveToModel();
    QCoro::Task<bool> addAndAnalysis();

private:
    BgItems* m_bg;
};
