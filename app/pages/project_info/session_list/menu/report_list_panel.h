// The report list panel of the side menus: a card per report (title, creation time and, for the
// report's creator, delete, collaboration and, in the left menu, the title editor) and a create
// card, in rows. It keeps nothing: its owner gives the rows and runs the operations.
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <nlohmann/json.hpp>

class QGridLayout;

struct ReportListActions {
    std::function<void()> create;
    std::function<void(const nlohmann::ordered_json& row)> open;
    std::function<void(const nlohmann::ordered_json& row)> share;
    // True when the report was deleted (the confirmation then closes).
    std::function<QCoro::Task<bool>(nlohmann::ordered_json row)> remove;
    // The left menu only: true when the title was saved (the dialog then closes).
    std::function<QCoro::Task<bool>(nlohmann::ordered_json row, QString title)> rename;
};

class ReportListPanel : public QWidget {
    Q_OBJECT
public:
    enum class Variant { Left, Foot };

    ReportListPanel(Variant variant, const nlohmann::ordered_json& rows, ReportListActions actions, int width,
        QWidget* parent = nullptr);

    static QSize cardSize(Variant variant);

    // The dialogs the cards open (tests drive them).
    void confirmDelete(const nlohmann::ordered_json& row);
    void editTitle(const nlohmann::ordered_json& row);

private:
    QWidget* reportCard(const nlohmann::ordered_json& row);
    QWidget* createCard();

    Variant m_variant;
    ReportListActions m_actions;
};
