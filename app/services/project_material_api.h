// The AI workspace's endpoints of a project: its material, its sessions with their history and
// branches, the experts and outline experts with their material, and the AI model settings.
// Static operations; each takes the body (POST) or query (GET) its caller built.
#pragma once

#include "components/chat_engine/chat_item_model.h"
#include "components/chat_engine/p_material_modal.h"
#include "model/project/models.h"
#include "model/project/session_item_model.h"

#include "utils/json.h"
#include <QCoroTask>
#include <optional>

class ProjectMaterialAPI {
public:
    // Project material
    static QCoro::Task<Json> createProjectMaterial(Json body); // waits for the socket
    static QCoro::Task<bool> delProjectMaterial(Json body);
    static QCoro::Task<bool> updateFileName(Json body);
    static QCoro::Task<Json> getProjectMaterialMutilList(Json query);
    static QCoro::Task<Json> getThread(Json query);
    static QCoro::Task<bool> changeActive(Json body);
    static QCoro::Task<PMaterialModal> getProjectMaterialUsed(Json body);
    static QCoro::Task<bool> content_to_kg(Json body);

    // Sessions
    static QCoro::Task<SessionListModel> getSessionList(Json query);
    // The new session's id; 0 when the server refused.
    static QCoro::Task<qint64> addSession(Json body);
    static QCoro::Task<bool> updateSession(Json body);
    static QCoro::Task<bool> delSession(Json body);
    static QCoro::Task<bool> collecSession(Json body);
    static QCoro::Task<ChatItemListModel> getHistoryList(Json query);
    static QCoro::Task<ChatItemListModel> switchHistoryList(Json query);
    static QCoro::Task<Json> getFileCodeList(Json query);
    static QCoro::Task<Json> chatOrExpert(Json body);
    static QCoro::Task<Json> switchExpertPost(Json body);
    static QCoro::Task<Models> getModels(Json query);

    // Experts and outline experts; changes carry the administrator grant "power_uuid".
    static QCoro::Task<Json> getExpertsInfo(Json query);
    static QCoro::Task<Json> addExpert(Json body);
    static QCoro::Task<Json> updateExpert(Json body);
    static QCoro::Task<bool> delExpert(Json body);
    static QCoro::Task<Json> getExpertMaterialMutilList(Json query);
    static QCoro::Task<bool> updateExpertsFileName(Json body);
    static QCoro::Task<bool> delExpertMaterial(Json body);
    static QCoro::Task<Json> getOutlineExpertsInfo(Json query);
    static QCoro::Task<Json> addOutlineExpert(Json body);
    static QCoro::Task<Json> updatOutlineExpert(Json body);
    static QCoro::Task<bool> delOutlineExpert(Json body);
    static QCoro::Task<Json> getOutlineExpertMaterialMutilList(Json query);
    static QCoro::Task<bool> updateOutlineExpertsFileName(Json body);
    static QCoro::Task<bool> delOutlineExpertMaterial(Json body);

    // Settings; the caller puts the MD5 of the entered password in "password".
    static QCoro::Task<Json> verifyPwd(Json body);
    // The stored setting ("data.config"); nothing when the server refused (after the toast).
    static QCoro::Task<std::optional<Json>> getModelsInfo(Json body);
    static QCoro::Task<bool> modelInfoUpdate(Json body);
};
