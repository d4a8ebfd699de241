/*
 * Puts a ready flag in front of the shared key-value store: init() raises it, and each read or
 * write checks it before touching the store.
 */
#include "config/sp_util.h"

#include "utils/storage/loacal_storage.h"

#include <stdexcept>

namespace velmora_common {

SpUtil& SpUtil::instance()
{
    static SpUtil singleton;
    return singleton;
}

void SpUtil::init()
{
    LoacalStorage& store = LoacalStorage::instance();
    // A store that is already open is reused as it is.
    if (!store.isOpen() && !store.init())
        throw std::runtime_error("无法打开本地存储");
    m_ready = true;
}

std::optional<Json> SpUtil::getObject(const QString& key) const
{
    if (!m_ready)
        return std::nullopt;
    const auto text = LoacalStorage::instance().getString(key);
    if (!text || text->isEmpty())
        return std::nullopt;
    // With exceptions turned off, malformed text parses to a discarded value; that is no object
    // either, so broken text and a valid "[1]" end in the same throw.
    Json value = Json::parse(text->toStdString(), nullptr, false);
    if (!value.is_object())
        throw std::runtime_error("本地存储的 " + key.toStdString() + " 不是 JSON 对象");
    return value;
}

bool SpUtil::putObject(const QString& key, const Json& value)
{
    return m_ready && LoacalStorage::instance().setString(key, QString::fromStdString(value.dump()));
}

bool SpUtil::containsKey(const QString& key) const
{
    return m_ready && LoacalStorage::instance().contains(key);
}

bool SpUtil::remove(const QString& key)
{
    return m_ready && LoacalStorage::instance().remove(key);
}

} // namespace velmora_common
