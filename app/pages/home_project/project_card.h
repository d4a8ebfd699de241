// One cell of the project board: a project's card (the "AI" button, the name and deadline, and
// while hovered the person in charge, the progress and the "more" menu) or the creation card.
// Built by the board's view for one row of the list; owned by the grid.
#pragma once

#include "model/project/project_modal.h"

#include <QFrame>

class CardShadow;
class HomeProjectController;
class QLabel;
class QPushButton;

class ProjectCard : public QFrame {
    Q_OBJECT
public:
    static constexpr int kCellHeight = 144;

    ProjectCard(HomeProjectController* controller, const ProjectDatum& project, int index, QWidget* parent = nullptr);

    // "截止时间：" with the extended deadline when there is one.
    static QString deadlineText(const ProjectDatum& project);
    // The entries of the "more" menu: {label, action}.
    static QList<std::pair<QString, QString>> menuEntries(const ProjectDatum& project);

    QWidget* detailRow() const { return m_detail; }
    CardShadow* shadow() const { return m_shadow; }
    QPushButton* moreButton() const { return m_more; }
    QPushButton* aiButton() const { return m_ai; }

protected:
    void enterEvent(QEnterEvent* event) override;
    void leaveEvent(QEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void buildProject();
    void buildCreation();
    void showHover();
    void openMenu();

    HomeProjectController* m_controller;
    CardShadow* m_shadow;
    ProjectDatum m_project;
    int m_index;
    QWidget* m_detail = nullptr;
    QPushButton* m_more = nullptr;
    QPushButton* m_ai = nullptr;
    bool m_menuOpen = false;
};
