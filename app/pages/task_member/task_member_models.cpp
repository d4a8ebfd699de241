/*
 * Turns a JSON array into records row by row, so a bad row costs only itself; anything but an
 * array gives an empty list.
 */
#include "pages/task_member/task_member_models.h"

#include "utils/json_fields.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

namespace task_member {

template <typename R> QList<R> readRows(const Json& rows)
{
    QList<R> records;
    if (!rows.is_array())
        return records;
    for (const Json& row : rows) {
        try {
            records.append(R::fromJson(row));
        } catch (const JsonReadError& error) {
            logger::debug(QStringLiteral("成员数据有误: ") + log_mask::text(error.what()));
        }
    }
    return records;
}

// The template's body is visible only here, so each record type needs such a line to link
// elsewhere.
template QList<Member> readRows<Member>(const Json& rows);
template QList<CompanyMember> readRows<CompanyMember>(const Json& rows);

} // namespace task_member
