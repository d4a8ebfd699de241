#include "pages/project_info/session_list/menu/unread_count.h"

#include "manager/im_manager.h"

#include <exception>

namespace unread_count {

QCoro::Task<std::optional<QString>> load()
{
    try {
        const qint64 count = co_await Velmora::iMManager().conversationManager.getTotalUnreadMsgCount();
        co_return QString::number(count);
    } catch (const std::exception&) {
        co_return std::nullopt;
    }
}

} // namespace unread_count
