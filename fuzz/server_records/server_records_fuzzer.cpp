// Feeds any JSON to every record reader of the application server's answers and of the IM-side
// server, and to the envelope helpers that find a value in an answer. A record either reads or
// fails with JsonReadError, and reads its own JSON back unchanged; the helpers either find a value
// of the asked type or fail with JsonReadError. An answer's "data" is read as well, since most
// operations read their record from there.
#include "components/chat_engine/chat_item_model.h"
#include "components/chat_engine/p_material_modal.h"
#include "model/account_models.h"
#include "model/assistant_models.h"
#include "model/minio_pre_model.h"
#include "model/note.h"
#include "model/organisation_models.h"
#include "model/page_modal.h"
#include "model/project/ai_msg_list_modal.h"
#include "model/project/models.h"
#include "model/project/org_users_list_modal.h"
#include "model/project/project_info_modal.h"
#include "model/project/project_kg_model.h"
#include "model/project/project_modal.h"
#include "model/project/report_task_model.h"
#include "model/project/session_item_model.h"
#include "model/task_models.h"
#include "model/user_token_model.h"
#include "model/wallet_models.h"
#include "models/api_resp.h"
#include "models/login_certificate.h"
#include "models/upgrade_info_v2.h"
#include "models/user_full_info.h"
#include "round_trip.h"
#include "services/api_envelope.h"

#include <cstddef>
#include <cstdint>

namespace {

// Puts one parsed input through two sets of checks. The envelope helpers get it first, and there a
// JsonReadError from the search or the typed lookup is an accepted result. The record readers
// follow, once on the whole input and, for an object with a "data" member, once more on that
// member alone. Input is not matched to a record's shape: each type listed here is tried on
// whatever JSON arrives. Both sets take the input by const reference, so one check cannot alter
// what the next one sees.
void checkRecords(const Json& input)
{
    // The template argument picks the record and the string only repeats its name, so the two must
    // be kept in step by hand. A record type without a line here is not covered.
    round_trip::check<LoginResponseModel>(input, "LoginResponseModel");
    round_trip::check<OpenIdResponseModel>(input, "OpenIdResponseModel");
    round_trip::check<FriendListModel>(input, "FriendListModel");
    round_trip::check<MyUserInfoResponseModel>(input, "MyUserInfoResponseModel");
    round_trip::check<UserOneApiModel>(input, "UserOneApiModel");
    round_trip::check<ProjectAiDatum>(input, "ProjectAiDatum");
    round_trip::check<TaskClockDatum>(input, "TaskClockDatum");
    round_trip::check<MinioPreModel>(input, "MinioPreModel");
    round_trip::check<Note>(input, "Note");
    round_trip::check<AddDeparMentModel>(input, "AddDeparMentModel");
    round_trip::check<AddJobModel>(input, "AddJobModel");
    round_trip::check<DeparMents>(input, "DeparMents");
    round_trip::check<JobsModel>(input, "JobsModel");
    round_trip::check<TaskDatum>(input, "TaskDatum");
    round_trip::check<MemberDatum>(input, "MemberDatum");
    round_trip::check<Jobs>(input, "Jobs");
    round_trip::check<UserTokenModel>(input, "UserTokenModel");
    round_trip::check<OrderModel>(input, "OrderModel");
    round_trip::check<UserLogModel>(input, "UserLogModel");
    round_trip::check<History>(input, "History");
    round_trip::check<Clock>(input, "Clock");
    round_trip::check<AiMsgListModal>(input, "AiMsgListModal");
    round_trip::check<OrgUsersListModal>(input, "OrgUsersListModal");
    round_trip::check<ProjectGroupInfo>(input, "ProjectGroupInfo");
    round_trip::check<ProjectInfoModal>(input, "ProjectInfoModal");
    round_trip::check<ProjectKgModel>(input, "ProjectKgModel");
    round_trip::check<ProjectDatum>(input, "ProjectDatum");
    round_trip::check<ReportTaskModel>(input, "ReportTaskModel");
    // Each PageModal instantiation is a reader of its own, so the five element types are checked
    // inside a page as well as bare.
    round_trip::check<PageModal<ProjectDatum>>(input, "PageModal<ProjectDatum>");
    round_trip::check<PageModal<TaskDatum>>(input, "PageModal<TaskDatum>");
    round_trip::check<PageModal<MemberDatum>>(input, "PageModal<MemberDatum>");
    round_trip::check<PageModal<ProjectAiDatum>>(input, "PageModal<ProjectAiDatum>");
    round_trip::check<PageModal<TaskClockDatum>>(input, "PageModal<TaskClockDatum>");
    round_trip::check<ChatItemModel>(input, "ChatItemModel");
    round_trip::check<ChatItemListModel>(input, "ChatItemListModel");
    round_trip::check<Model>(input, "Model");
    round_trip::check<Models>(input, "Models");
    round_trip::check<PMaterialModal>(input, "PMaterialModal");
    round_trip::check<SessionItemModel>(input, "SessionItemModel");
    round_trip::check<SessionListModel>(input, "SessionListModel");
    round_trip::check<velmora_common::ApiResp>(input, "ApiResp");
    round_trip::check<velmora_common::SignalingCertificate>(input, "SignalingCertificate");
    round_trip::check<velmora_common::LoginCertificate>(input, "LoginCertificate");
    round_trip::check<UpgradeInfoV2>(input, "UpgradeInfoV2");
    round_trip::check<DepartmentInfo>(input, "DepartmentInfo");
    round_trip::check<UserFullInfo>(input, "UserFullInfo");
}

// The pointers and value kinds the operations ask of an answer.
void checkEnvelope(const Json& input)
{
    // Building the envelope, data() and at() run outside the try blocks below, so an exception
    // from one of them leaves the fuzz target and counts as a finding.
    const api::Envelope envelope = api::Envelope::of(input);
    (void)envelope.data();
    // One sample per kind: object, array, string, integer and boolean. Only the sample's type
    // matters to the comparison below.
    const Json kinds[] = {Json::object(), Json::array(), "", 0, false};
    for (const char* pointer : {"/data", "/data/data", "/data/url", "/data/list", "/data/total", "/data/config"}) {
        (void)api::at(envelope, pointer);
        // When find() throws, the five typed lookups are skipped for this pointer and the loop
        // goes on with the next.
        try {
            (void)api::find(envelope, pointer);
            for (const Json& like : kinds) {
                // Caught per kind, so a refusal for the object sample still leaves the array,
                // string, integer and boolean samples to be tried.
                try {
                    if (api::typedAt(envelope, pointer, like).type() != like.type())
                        round_trip::fail("typedAt", "gave a value of another type", pointer, input.dump());
                } catch (const JsonReadError&) {
                }
            }
        } catch (const JsonReadError&) {
        }
    }
}

} // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size)
{
    // The last argument turns parse exceptions off: malformed or empty input comes back as a
    // discarded value instead of throwing.
    const Json input = Json::parse(data, data + size, nullptr, false);
    if (input.is_discarded())
        return 0;
    checkEnvelope(input);
    checkRecords(input);
    // The const operator[] cannot insert a missing key, so the member must be known to exist
    // first. This goes one level down: {"data":{"data":{}}} is checked whole and then as
    // {"data":{}}, but the innermost {} is not checked by itself.
    if (input.is_object() && input.contains("data"))
        checkRecords(input["data"]);
    // Malformed and fully checked inputs both return zero, so the return value carries no verdict.
    return 0;
}
