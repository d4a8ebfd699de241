// The project area of the application server: projects and their settings, the project's
// knowledge and the knowledge-graph service, file conversion, session templates and saved
// material sets. Static operations; each takes the body (POST) or query (GET) its caller built.
#pragma once

#include "model/project/ai_msg_list_modal.h"
#include "model/project/org_users_list_modal.h"
#include "model/project/project_info_modal.h"
#include "model/project/project_kg_model.h"
#include "model/project/project_modal.h"
#include "model/project/session_item_model.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>

class ProjectAPI {
public:
    // Projects
    static QCoro::Task<ProjectModal> list(Json query);
    // Silent; "end_time" and "delay_end_time" become "yyyy-MM-dd".
    static QCoro::Task<ProjectInfoModal> info(Json query);
    static QCoro::Task<QList<ProjectInfoModal>> infoList(Json body);
    static QCoro::Task<QList<AiMsgListModal>> imList(Json query);
    static QCoro::Task<bool> add(Json body);
    static QCoro::Task<bool> delete_(Json body); // "delete"
    static QCoro::Task<bool> archive(Json body);
    static QCoro::Task<bool> recover(Json body);
    static QCoro::Task<bool> setTop(Json body);
    static QCoro::Task<bool> transfer(Json body);
    static QCoro::Task<bool> delay(Json body);
    static QCoro::Task<bool> updateProjectName(Json body);
    static QCoro::Task<bool> createGroup(Json body);
    static QCoro::Task<QList<OrgUsersListModal>> getOrgMemberList();
    static QCoro::Task<SessionItemModel> sessioInfo(Json query);
    static QCoro::Task<Json> autoFilter(Json body);
    static QCoro::Task<Json> saveCode(Json body);
    static QCoro::Task<bool> updatePrompt(Json body);
    static QCoro::Task<Json> getPkgSCount(Json query);
    static QCoro::Task<Json> getEditLog(Json query);

    // The project's knowledge, file conversion and the knowledge-graph service. The callers put
    // the MD5 of an entered password in "password" ("encrypt_password" for addKAGkg); request
    // logs mask both.
    static QCoro::Task<bool> createKg(Json body);
    static QCoro::Task<QList<ProjectKgModel>> getKg(Json query);
    static QCoro::Task<bool> deleteKg(Json body);
    static QCoro::Task<bool> cancelAllKgSelect(Json body);
    static QCoro::Task<Json> fileToPkg(Json body); // waits for the socket
    static QCoro::Task<Json> fileToText(Json body);
    static QCoro::Task<Json> fileToAudioCreate(Json body);
    static QCoro::Task<Json> fileToAudioQuery(Json body);
    static QCoro::Task<Json> verifyKAGPwd(Json body);
    static QCoro::Task<Json> verifyKAGkgPwd(Json body);
    static QCoro::Task<Json> addKAGkg(Json body);
    static QCoro::Task<Json> getKAGKgList(Json query);
    static QCoro::Task<Json> delKAGkg(Json body);
    static QCoro::Task<Json> createKAGTask(Json body);
    static QCoro::Task<Json> getKAGTaskList(Json query);
    static QCoro::Task<bool> deleteKAGTaskModel(Json body);

    // Session templates and saved material sets
    static QCoro::Task<Json> getModelList(Json query);
    static QCoro::Task<bool> addModel(Json body);
    static QCoro::Task<bool> updateModel(Json body);
    static QCoro::Task<bool> deleteModel(Json body);
    static QCoro::Task<bool> addCollectModel(Json body);
    static QCoro::Task<bool> addShareModel(Json body);
    static QCoro::Task<Json> getCollectModelList(Json query); // waits for the socket
    static QCoro::Task<Json> getShareModelList(Json query);
    static QCoro::Task<bool> useCollectModel(Json body);
    static QCoro::Task<bool> useShareModel(Json body);
    static QCoro::Task<bool> deleteCollectModel(Json body);
    static QCoro::Task<bool> deleteShareModel(Json body);
};
