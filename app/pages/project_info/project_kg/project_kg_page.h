// The page of "/project_kg" ("资料库"): the back bar, the library's rows (a swipe to the left
// reveals "删除") and the round add button at the bottom right that uploads a file. Without a
// project it shows an empty state.
#pragma once

#include <QWidget>

class MaterialList;
class ProjectKgController;
class QPushButton;

class ProjectKgPage : public QWidget {
    Q_OBJECT
public:
    explicit ProjectKgPage(QWidget* parent = nullptr);

    ProjectKgController& controller() const { return *m_controller; }
    MaterialList* materialList() const { return m_list; }
    QPushButton* addButton() const { return m_add; }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* materialRow(int index);
    void refresh();

    ProjectKgController* m_controller;
    MaterialList* m_list;
    QWidget* m_empty = nullptr;
    QPushButton* m_add;
};
