// The material panel's KAG section: the bases' cards flowing in rows, the new-base card last, in a
// list that asks for the next page at its end (and while it cannot scroll yet). Taps run the
// gates: a base's password before its question answering, the management password before
// creating or deleting. Works on the shared ProjectKgMdController.
#pragma once

#include "utils/json.h"
#include <QWidget>

class FlowLayout;
class LoadMoreList;
class ProjectKgMdController;

class KagSection : public QWidget {
    Q_OBJECT
public:
    KagSection(QString projectId, QWidget* parent = nullptr);

    LoadMoreList* list() const { return m_list; }

    // The base gate, then the question answering of the base.
    void openBase(const Json& record);
    // The management gate, then the create dialog.
    void addKAGkg();
    // The management gate, then the delete confirmation of the base.
    void delKAGkg(const Json& record);

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    void rebuildCards();
    // Asks for the next page while the cards do not fill the list.
    void fillWhileShort();

    QString m_projectId;
    ProjectKgMdController* m_controller;
    QWidget* m_cards;
    FlowLayout* m_flow;
    LoadMoreList* m_list;
};
