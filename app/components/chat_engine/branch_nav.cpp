/*
 * Works out a message's place among its siblings and the neighbouring paths from the JSON of the
 * message before it, reading missing or non-string fields as empty text.
 */
#include "components/chat_engine/branch_nav.h"

namespace branch_nav {

namespace {

QString branchText(const Json& message, const char* key)
{
    if (!message.is_object())
        return {};
    const auto it = message.find(key);
    if (it == message.end() || !it->is_string())
        return {};
    return QString::fromStdString(it->get<std::string>());
}

} // namespace

QStringList siblings(const QString& levelIds)
{
    return levelIds.split(QLatin1Char('_'), Qt::SkipEmptyParts);
}

std::optional<Branch> at(const std::vector<Json>& messages, int index)
{
    if (index < 1 || index >= int(messages.size()))
        return std::nullopt;
    const auto& parent = messages[size_t(index - 1)];
    const QStringList ids = siblings(branchText(parent, "level_ids"));
    if (ids.isEmpty())
        return std::nullopt;
    const QString parentPath = branchText(parent, "path");
    // With level_ids "5_8_9", parent path "0_3" and id "8", position is 1: place 2 of 3, previous
    // "0_3_5", next "0_3_9". An id not listed gives -1, hence place 0 and no paths.
    const int position = int(ids.indexOf(branchText(messages[size_t(index)], "id")));
    Branch branch{position + 1, int(ids.size()), {}, {}};
    auto pathOf = [&](int sibling) { return parentPath + QLatin1Char('_') + ids[sibling]; };
    if (position > 0)
        branch.previousPath = pathOf(position - 1);
    if (position >= 0 && position + 1 < ids.size())
        branch.nextPath = pathOf(position + 1);
    return branch;
}

} // namespace branch_nav
