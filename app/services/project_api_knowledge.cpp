// ProjectAPI: the project's knowledge, file conversion and the knowledge-graph service ("KAG").
#include "services/api_results.h"
#include "services/project_api.h"

// Like the other flag operations here, it tells the caller whether the server accepted the request
// and drops the rest of the reply.
QCoro::Task<bool> ProjectAPI::createKg(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/kg/create", std::move(body)));
}

QCoro::Task<QList<ProjectKgModel>> ProjectAPI::getKg(Json query)
{
    // The rows are read from the "data" member inside the reply's "data"; a path of "/data" would
    // find the object around them instead of the list.
    return api::list<ProjectKgModel>(api::get("/im-p/api/v1/project/kg", std::move(query)), "/data/data");
}

QCoro::Task<bool> ProjectAPI::deleteKg(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/kg/del", std::move(body)));
}

QCoro::Task<bool> ProjectAPI::cancelAllKgSelect(Json body)
{
    return api::flag(api::post("/im-p/api/v1/project/p/cancel_kg", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::fileToPkg(Json body)
{
    // socket() makes the call wait for the socket, which the other operations in this group do not
    // ask for, so it can take longer to finish than they do.
    return api::envelopeOrEmpty(api::post("/im-p/api/v1/project/p/save_file_to_pkg", std::move(body)).socket());
}

QCoro::Task<Json> ProjectAPI::fileToText(Json body)
{
    // This and the two audio operations share one way of reading the reply and return it as an
    // envelope, so callers can handle the three alike.
    return api::loggedEnvelopeOrEmpty(api::post("/im-p/api/v1/project/p/model/file_to_content", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::fileToAudioCreate(Json body)
{
    return api::loggedEnvelopeOrEmpty(api::post("/im-p/api/v1/project/p/model/audio_task", std::move(body)));
}

// A separate request from fileToAudioCreate. Nothing is remembered between the two, so whatever
// identifies the audio task has to be in the caller's body.
QCoro::Task<Json> ProjectAPI::fileToAudioQuery(Json body)
{
    return api::loggedEnvelopeOrEmpty(api::post("/im-p/api/v1/project/p/model/audio_query", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::verifyKAGPwd(Json body)
{
    // A wrong password is not turned into false here: the task ends normally with the envelope,
    // and the caller must look at its code before granting access.
    return api::envelope(api::post("/im-p/api/v1/kag/verify", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::verifyKAGkgPwd(Json body)
{
    // Goes to another endpoint than verifyKAGPwd, so a success from one says nothing about the
    // other.
    return api::envelope(api::post("/im-p/api/v1/kag/project_verify", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::addKAGkg(Json body)
{
    // The password belongs under "encrypt_password" here, while the two verify operations use
    // "password"; the body is sent as built, so the key is the caller's duty.
    return api::envelope(api::post("/im-p/api/v1/kag/add", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::getKAGKgList(Json query)
{
    // Silent, so a caller that ignores the envelope's code would miss a refusal altogether.
    return api::envelope(api::get("/im-p/api/v1/kag/list", std::move(query)).silent());
}

QCoro::Task<Json> ProjectAPI::delKAGkg(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/kag/delete", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::createKAGTask(Json body)
{
    return api::envelope(api::post("/im-p/api/v1/kag/job/add", std::move(body)));
}

QCoro::Task<Json> ProjectAPI::getKAGTaskList(Json query)
{
    // Unlike getKAGKgList, it unpacks the reply: the caller receives the bare array of tasks, or
    // an empty one as the fallback, and has no code to check.
    return api::typed(api::get("/im-p/api/v1/kag/job/list", std::move(query)), "/data/data", Json::array());
}

QCoro::Task<bool> ProjectAPI::deleteKAGTaskModel(Json body)
{
    return api::flag(api::post("/im-p/api/v1/kag/job/delete", std::move(body)));
}
