/*
 * Sends account, serial number, feedback and user search requests and converts each reply to a
 * model, a flag, a code or a text. Most operations hand their task straight to a shared reader,
 * which supplies the fallback when the server refuses. The serial number and the feedback answer
 * are picked apart here after the reply has arrived, because their fields may be absent or of
 * another type. Sign-in and feedback also set their own content type header.
 */
#include "services/login_api.h"

#include "framework/overlay.h"
#include "services/api_results.h"

using api::get;
using api::post;

namespace {

// The header of sign-in and feedback (it goes out only while there is no login record).
RequestOptions jsonContentType()
{
    RequestOptions options;
    options.headers = {{QByteArrayLiteral("Content-Type"), QByteArrayLiteral("application/json")}};
    return options;
}

} // namespace

QCoro::Task<LoginResponseModel> LoginAPI::login(Json map)
{
    // The empty braces are the record returned on a refusal. The reader below runs on a successful
    // answer, so a refused sign-in does not reach the success toast.
    return api::answer<LoginResponseModel>(
        post(QStringLiteral("/app/sys/user/login"), std::move(map)).withOptions(jsonContentType()), {},
        [](const api::Envelope& answer) {
            LoginResponseModel record = LoginResponseModel::fromJson(answer.data());
            Overlay::instance().showToast(QStringLiteral("登录成功")); // only once the record was read
            return record;
        });
}

QCoro::Task<OpenIdResponseModel> LoginAPI::getOpenId(Json params)
{
    return api::record<OpenIdResponseModel>(get(QStringLiteral("/app/sys/user/user_open"), std::move(params)));
}

QCoro::Task<MyUserInfoResponseModel> LoginAPI::getUserInfo(Json map)
{
    return api::record<MyUserInfoResponseModel>(get(QStringLiteral("/app/sys/user/info"), std::move(map)));
}

QCoro::Task<MyUserInfoResponseModel> LoginAPI::getUserOpenInfo(Json map)
{
    return api::record<MyUserInfoResponseModel>(get(QStringLiteral("/app/sys/user/user_open_info"), std::move(map)));
}

QCoro::Task<UserOneApiModel> LoginAPI::getUserOneInfo()
{
    return api::record<UserOneApiModel>(get(QStringLiteral("/app/sys/user/user_one_api")));
}

// Gives back the server's number rather than a bool, so the caller decides which codes count as
// success.
QCoro::Task<qint64> LoginAPI::updateUserInfo(Json map)
{
    return api::code(post(QStringLiteral("/app/sys/user/user_edit"), std::move(map)));
}

QCoro::Task<bool> LoginAPI::updatePwd(Json map)
{
    return api::flag(post(QStringLiteral("/app/sys/user/update_password"), std::move(map)));
}

QCoro::Task<QString> BaseAPI::getSn(Json map)
{
    // "sn" may come as a number or a text; a missing one is the empty text.
    const auto sn = co_await api::value(get(QStringLiteral("/app/base/getSn"), std::move(map)), "/data/sn", "");
    // Examples: "A7" stays "A7", the number 1024 becomes "1024", and null becomes the empty text
    // without passing through jsonText.
    co_return sn.is_string() ? sn.get<QString>() : sn.is_null() ? QString() : jsonText(sn);
}

QCoro::Task<FeedbackAnswer> FeedbackAPI::feedback(Json map)
{
    // The body is kept whole because "code" and "msg" matter for a refusal as much as for a
    // success; nothing is shown here, so the caller presents "msg".
    const Json body = co_await api::envelopeOf(
        post(QStringLiteral("/im-p/api/v1/feedback/add"), std::move(map)).withOptions(jsonContentType()).silent());
    FeedbackAnswer answer;
    const auto code = body.find("code");
    // The type is tested before get, which would throw on a mismatch. A code sent as the text "0"
    // therefore leaves the default -1 in place.
    if (code != body.end() && code->is_number_integer())
        answer.code = code->get<qint64>();
    const auto msg = body.find("msg");
    // A "msg" that is null or a number is passed over and leaves the text empty.
    if (msg != body.end() && msg->is_string())
        answer.msg = QString::fromStdString(msg->get<std::string>());
    co_return answer;
}

QCoro::Task<FriendListModel> FriendAPI::getFriendByPhone(Json map)
{
    return api::record<FriendListModel>(post(QStringLiteral("/app/sys/user/user_simple_list"), std::move(map)));
}
