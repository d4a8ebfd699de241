// The project board's view over the registered HomeProjectController: title bar, search box,
// header with the count and the two sort toggles, and the grid of cards in a load-more list.
// The main window's tab and the route "/home_project" each own one.
#pragma once

#include <QWidget>

class HomeProjectController;
class LoadMoreList;
class ProjectSearchBox;
class QGridLayout;
class QLabel;
class QPushButton;

class HomeProject : public QWidget {
    Q_OBJECT
public:
    explicit HomeProject(QWidget* parent = nullptr);

    // Columns of the grid for a page `width` logical pixels wide.
    static int columnCount(int width);

    HomeProjectController* controller() const { return m_controller; }
    LoadMoreList* list() const { return m_list; }
    ProjectSearchBox* searchBox() const { return m_search; }
    QLabel* countLabel() const { return m_count; }
    // The sort toggle of "end_time" or "create_time".
    QPushButton* sortToggle(const QString& key) const;
    int columns() const { return m_columns; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void rebuild();
    void layoutCells();
    QPushButton* makeToggle(const QString& label, const QString& key);

    HomeProjectController* m_controller;
    ProjectSearchBox* m_search;
    QLabel* m_count;
    QPushButton* m_endToggle;
    QPushButton* m_createToggle;
    LoadMoreList* m_list;
    QWidget* m_grid;
    QGridLayout* m_cells;
    int m_columns = 0;
};
