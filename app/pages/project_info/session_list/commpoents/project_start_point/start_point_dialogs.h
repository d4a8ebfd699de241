// The dialogs of the start-point page: the template list (select, use, edit, delete, paging at
// its end), the AI-assist confirmation and the template-name dialog of "添加到模板".
#pragma once

#include "utils/json.h"
#include <QWidget>

class QVBoxLayout;
class StartPointController;

namespace start_point_dialogs {

void openTemplateList(StartPointController& controller);
// "请输入目标设定" without a target; else the dialog whose "确定" starts a generation.
void openAiAssist(StartPointController& controller);
// The form's checks, then the dialog whose "保存" saves the form as a template.
void openTemplateName(StartPointController& controller);

} // namespace start_point_dialogs

// The template list's body: the rows (redrawn on "modelListBox"), the loading line, "取消" and
// "选择". Reaching the end of the list asks for the next page.
class TemplateListView : public QWidget {
    Q_OBJECT
public:
    explicit TemplateListView(StartPointController& controller, QWidget* parent = nullptr);

private:
    void rebuildRows();
    QWidget* templateRow(const Json& row, bool selected);

    StartPointController& m_controller;
    QVBoxLayout* m_rows;
};
