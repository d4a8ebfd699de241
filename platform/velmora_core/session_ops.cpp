// Sign-in, sign-out, users, file upload and device state.
#include "records.h"

#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

namespace velmora_core {
namespace {

// The demo's conversations: the test-control commands listed in the JSON file that
// VELMORA_CORE_DEMO_SEED names, sent once to a user who has no conversation yet. They run on
// their own thread after the sign-in, as messages arriving from the server would. "{demo_server}"
// in the file stands for the demo server's address (VELMORA_CORE_DEMO_SERVER), where the media
// messages' files are.
void seedDemo(Core& core, const std::string& userID)
{
    const char* path = std::getenv("VELMORA_CORE_DEMO_SEED");
    if (!path || core.store().queryOne("SELECT 1 FROM conversations WHERE owner_user_id = ?", {userID}))
        return;
    std::ifstream file(path);
    std::string text((std::istreambuf_iterator<char>(file)), std::istreambuf_iterator<char>());
    const char* server = std::getenv("VELMORA_CORE_DEMO_SERVER");
    const std::string address = server && *server ? server : "http://127.0.0.1:18080";
    const std::string mark = "{demo_server}";
    for (auto at = text.find(mark); at != std::string::npos; at = text.find(mark, at + address.size()))
        text.replace(at, mark.size(), address);
    const json commands = json::parse(text, nullptr, false);
    if (!commands.is_array())
        return;
    core.controlLater(commands);
}

json login(Core& core, const json& arguments)
{
    const std::string userID = textArgument(arguments, "userID");
    const std::string token = textArgument(arguments, "token");
    if (userID.empty() || token.empty())
        throw CoreError(kErrorArguments, "用户 ID 和令牌不能为空");
    core.emit("OnConnecting", "");
    ensureUser(core.store(), userID);
    const json user = userJson(core.store(), userID);
    core.setSelf(SelfInfo{userID, user["nickname"], user["faceURL"]});
    core.emit("OnConnectSuccess", "");
    core.emit("OnSyncServerStart", "");
    core.emit("OnSyncServerFinish", "");
    seedDemo(core, userID);
    return "";
}

json logout(Core& core, const json&)
{
    core.self();
    core.setSelf(std::nullopt);
    return "";
}

json getSelfUserInfo(Core& core, const json&)
{
    return userJson(core.store(), core.self().userID);
}

json getUsersInfo(Core& core, const json& arguments)
{
    json users = json::array();
    for (const auto& id : textListArgument(arguments, "userIDList")) {
        if (core.store().queryOne("SELECT 1 FROM users WHERE user_id = ?", {id}))
            users.push_back(userJson(core.store(), id));
    }
    return users;
}

json setSelfInfo(Core& core, const json& arguments)
{
    const SelfInfo self = core.self();
    const auto& info = arguments.at("info");
    if (!info.is_object())
        throw CoreError(kErrorArguments, "个人资料应为对象");
    // Only the fields the caller gave (not null) change.
    const struct {
        const char* key;
        const char* column;
    } fields[] = {{"nickname", "nickname"}, {"faceURL", "face_url"}, {"ex", "ex"}, {"phoneNumber", "phone_number"},
        {"email", "email"}, {"gender", "gender"}, {"birth", "birth"}, {"appMangerLevel", "app_manger_level"}};
    for (const auto& field : fields) {
        const auto value = info.find(field.key);
        if (value == info.end() || value->is_null())
            continue;
        SqlValue bound;
        if (value->is_string())
            bound = value->get<std::string>();
        else if (value->is_number_integer())
            bound = value->get<int64_t>();
        else
            throw CoreError(kErrorArguments, std::string(field.key) + " 的类型不对");
        core.store().execute(
            std::string("UPDATE users SET ") + field.column + " = ? WHERE user_id = ?", {bound, self.userID});
    }
    const json user = userJson(core.store(), self.userID);
    core.setSelf(SelfInfo{self.userID, user["nickname"], user["faceURL"]});
    core.emitJson("OnSelfInfoUpdated", user);
    return "";
}

// Nothing leaves the machine: the "uploaded" file's address is its local file URL.
json uploadFile(Core& core, const json& arguments)
{
    core.self();
    const json& file = arguments.at("file");
    if (!file.is_object())
        throw CoreError(kErrorArguments, "上传参数应为对象");
    textArgument(file, "id");
    const std::string name = textArgument(file, "name");
    std::error_code error;
    const auto path = std::filesystem::absolute(textArgument(file, "filePath"), error);
    if (error || !std::filesystem::is_regular_file(path, error))
        throw CoreError(kErrorNotFound, "文件不存在: " + name);
    return {{"url", "file://" + path.string()}, {"name", name}};
}

// Device state the stand-in has no use for: accepted when signed in.
json acceptSignedIn(Core& core, const json&)
{
    core.self();
    return "";
}

} // namespace

void addSessionOperations(OperationTable& table)
{
    table["Login"] = login;
    table["Logout"] = logout;
    table["GetSelfUserInfo"] = getSelfUserInfo;
    table["GetUsersInfo"] = getUsersInfo;
    table["SetSelfInfo"] = setSelfInfo;
    table["UploadFile"] = uploadFile;
    table["SetAppBackgroundStatus"] = acceptSignedIn;
    table["UpdateFcmToken"] = acceptSignedIn;
    table["SetAppBadge"] = acceptSignedIn;
}

} // namespace velmora_core
