// The project board's state and operations: the projects in progress, 30 a page, in the chosen
// order, ending with the creation card; pin, archive and delete. One instance, shared by the main
// window's tab and the route "/home_project"; other pages reload it through init().
#pragma once

#include "pages/project_list/paged_project_controller.h"

class HomeProjectController : public PagedProjectController {
    Q_OBJECT
public:
    // The update id the cards watch for the hovered card.
    static inline const QString kHoverId = QStringLiteral("hover");

    explicit HomeProjectController(QObject* parent = nullptr);

    // The registered board controller, registered now when there is none.
    static HomeProjectController* findOrPut();

    int hoverIndex = -1;

    // key "end_time" or "create_time".
    QCoro::Task<void> onSort(QString key);
    void cardHoverChange(int index);
    // action "top", "no_top", "cd" or "del".
    QCoro::Task<void> menuSelected(QString action, QString projectId, int index);
    void goToCreateTask();

    static ProjectDatum creationCard();

protected:
    void onInit() override;
    void beforePage() override;
    void afterPage() override;
};
