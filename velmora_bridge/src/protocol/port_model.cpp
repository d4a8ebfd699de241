/*
 * Converts messages between PortModel and JSON and turns a failed PortResult into an exception.
 * Incoming text passes through parseOutsideJson and then fromJson, which checks the types of the
 * fields it reads, so a malformed message throws instead of yielding a half-filled model.
 */
#include "protocol/port_model.h"

#include "utils/json_fields.h"

namespace {

// A missing key and a JSON null both give nothing; another non-text value throws, naming the key.
std::optional<std::string> optionalText(const Json& object, const char* key)
{
    const auto found = object.find(key);
    if (found == object.end() || found->is_null())
        return std::nullopt;
    if (!found->is_string())
        throw std::runtime_error(std::string("\"") + key + "\" 应为文本");
    return found->get<std::string>();
}

Json jsonOrNull(const auto& value)
{
    return value ? Json(*value) : Json();
}

std::string textOrNull(const std::optional<std::string>& text)
{
    return text ? *text : "null";
}

} // namespace

Json PortModel::toJson() const
{
    return {{"method", method}, {"data", data}, {"errCode", jsonOrNull(errCode)},
        {"operationID", jsonOrNull(operationID)}, {"callMethodName", jsonOrNull(callMethodName)}};
}

PortModel PortModel::fromJson(Json object)
{
    if (!object.is_object())
        throw std::runtime_error("回调消息应为 JSON 对象");
    const auto method = object.find("method");
    if (method == object.end() || !method->is_string())
        throw std::runtime_error("回调消息的 \"method\" 应为文本");
    PortModel model;
    model.method = method->get<std::string>();
    // Moved out rather than copied, which is possible because fromJson owns its object; without
    // the key, data stays null.
    if (const auto data = object.find("data"); data != object.end())
        model.data = std::move(*data);
    if (const auto code = object.find("errCode"); code != object.end() && !code->is_null()) {
        if (!code->is_number_integer())
            throw std::runtime_error("回调消息的 \"errCode\" 应为整数");
        model.errCode = code->get<int64_t>();
    }
    model.operationID = optionalText(object, "operationID");
    model.callMethodName = optionalText(object, "callMethodName");
    return model;
}

PortModel PortModel::fromText(std::string_view text)
{
    return fromJson(parseOutsideJson(text));
}

// text_ is declared after the other members and so initialised last; toString reads the finished
// members, not the moved-from parameters. Keeping the text in a member lets what() return a
// pointer that outlives the call.
VelmoraError::VelmoraError(int64_t error, std::optional<std::string> message, std::optional<std::string> method)
    : error(error)
    , message(std::move(message))
    , method(std::move(method))
    , text_(toString())
{
}

std::string VelmoraError::toString() const
{
    return "error: " + std::to_string(error) + ", message: " + textOrNull(message) + ", method: " + textOrNull(method);
}

Json PortResult::value() const
{
    check();
    // Tests whether data was given, not what it holds: a JSON null counts as data and is returned.
    if (!data)
        throw MissingValueError("IM 应答没有数据");
    return *data;
}

void PortResult::check() const
{
    // The error text, not the code, marks a failure: failure("x", 401, "m") throws a VelmoraError
    // with code 401, and without the code a MissingValueError.
    if (!error)
        return;
    if (!errCode)
        throw MissingValueError("IM 失败应答没有错误码");
    throw VelmoraError(*errCode, error, callMethodName);
}
