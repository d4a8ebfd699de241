// The phone search: the typed text is searched 300 ms after the last keystroke; the users found
// are kept whole for the user card. Registered by the route's binding (or by the page).
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>

class Debouncer;

class AddFriendLogic : public Controller {
    Q_OBJECT
public:
    static constexpr int kDebounceMs = 300;

    AddFriendLogic();

    QString text; // the search field's text
    Json results = Json::array();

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
