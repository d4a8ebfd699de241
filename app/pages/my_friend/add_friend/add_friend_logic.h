// The phone search: the typed text is searched 300 ms after the last keystroke; the users found
// are kept whole for the user card. Registered by the route's binding (or by the page).
#pragma once

#include "framework/controller.h"

#include <QCoroTask>
#include <nlohmann/json.hpp>

class Debouncer;

class AddFriendLogic : public Controller {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;

    AddFriendLogic();

    QString text; // the search field's text
    nlohmann::ordered_json results = nlohmann::ordered_json::array();

    // A keystroke: the search runs kDebounceMs after the last one.
    void onTextChanged(const QString& value);
    void onSearch();
    QCoro::Task<void> getFriendsList();
    void clearSearch();

protected:
    void onInit() override;

private:
    Debouncer* m_debouncer;
};
