// The report list panel of the side menus: a card per report (title, creation time and, for the
// report's creator, delete, collaboration and, in the left menu, the title editor) and a create
// card, in rows. It keeps nothing: its owner gives the rows and runs the operations.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QWidget>
#include <functional>

class QGridLayout;

struct ReportListActions {
    std::function<void()> create;
    std::function<void(const Json& row)> open;
    std::function<void(const Json& row)> share;
    // True when the report was deleted (the confirmation then closes).
    std::function<QCoro::Task<bool>(Json row)> remove;
    // The left menu only: true when the title was saved (the dialog then closes).
    std::function<QCoro::Task<bool>(Json row, QString title)> rename;
};

class ReportListPanel : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Left, Foot };

    ReportListPanel(Variant variant, const Json& rows, ReportListActions actions, int width, QWidget* parent = nullptr);

    static QSize cardSize(Variant variant);

    // The dialogs the cards open (tests drive them).
    void confirmDelete(const Json& row);
    void editTitle(const Json& row);

private:
    QWidget* reportCard(const Json& row);
    QWidget* createCard();

    Variant m_variant;
    ReportListActions m_actions;
};
