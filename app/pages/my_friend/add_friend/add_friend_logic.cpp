/*
 * Turns keystrokes into a delayed phone search and keeps the found records for the page, which
 * redraws on update().
 */
#include "pages/my_friend/add_friend/add_friend_logic.h"

#include "framework/debouncer.h"
#include "services/login_api.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QPointer>

AddFriendLogic::AddFriendLogic()
    : m_debouncer(new Debouncer(kDebounceMs, this))
{
}

void AddFriendLogic::onInit()
{
    text.clear();
}

void AddFriendLogic::onTextChanged(const QString& value)
{
    text = value;
    // The search reads the text when the delay ends, so it uses the latest value.
    m_debouncer->call([this] { onSearch(); });
}

void AddFriendLogic::onSearch()
{
    getFriendsList();
}

QCoro::Task<void> AddFriendLogic::getFriendsList()
{
    // An emptied field sends no request and leaves the results as they are; clearSearch() is what
    // empties them.
    if (text.isEmpty())
        co_return;
    QPointer self(this);
    FriendListModel answer;
    try {
        auto requestBody = Json{{"mobile", text.toStdString()}};
        answer = co_await FriendAPI::getFriendByPhone(std::move(requestBody));
    } catch (const std::exception& error) {
        // The client has shown the failure; the rows stay.
        logger::debug(QStringLiteral("getFriendsList: ") + log_mask::text(error.what()));
        co_return;
    }
    if (!self)
        co_return;
    // Anything but an array becomes an empty one, so readers can loop over results without
    // checking.
    results = answer.list.is_array() ? answer.list : Json::array();
    update();
}

void AddFriendLogic::clearSearch()
{
    m_debouncer->cancel();
    text.clear();
    results = Json::array();
    update();
}
