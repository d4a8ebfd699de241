// The template edit page (the body of the "模板编辑" dialog): name, target, background items
// (uploads only) and analysis frame of one template, with "重置" and "保存模板". A successful save
// closes the dialog and reloads the start-point page's template list from its first page.
#pragma once

#include "utils/json.h"
#include <QWidget>

class FlowLayout;
class ModelEditController;
class QLineEdit;
class QPlainTextEdit;
class ResizableTextField;

class ModelEditPage : public QWidget {
    Q_OBJECT
public:
    ModelEditPage(const QString& projectId, const QString& sessionId, const Json& row, QWidget* parent = nullptr);

    ModelEditController& controller() const { return *m_controller; }
    void save();

private:
    void refresh();
    void rebuildItems();

    ModelEditController* m_controller;
    QLineEdit* m_name;
    QPlainTextEdit* m_target;
    ResizableTextField* m_frame;
    QWidget* m_items;
    FlowLayout* m_itemsFlow;
};
