// The project create form's state and operations: the form, the organisation's members to choose
// from (chosen by id, so that namesakes can both be chosen) and the creation, after which the
// board reloads and IM signs out and in again. A fresh instance per opening of "/project_form".
#pragma once

#include "framework/controller.h"
#include "model/project/org_users_list_modal.h"
#include "pages/project_form/project_form_data_model.h"

#include <QCoroTask>

class ProjectFormController : public Controller {
    Q_OBJECT
public:
    static inline const QString kPopupId = QStringLiteral("popup");

    using Controller::Controller;

    ProjectFormDataModel formData;
    Json requestMap = Json::object();
    QList<OrgUsersListModal> orgMembers;
    QStringList memberNames;
    QList<qint64> chosenIds;

    QCoro::Task<void> init();
    // Keeps `ids` as the chosen members, in order; ids of nobody are dropped.
    void onUserChanged(const QList<qint64>& ids);
    void setTitle(const QString& title);
    void setEndTime(const QString& date);
    bool validateForm();
    // Does nothing while an earlier submission is still running.
    QCoro::Task<void> submitForm();
    bool isSubmitting() const { return m_submitting; }

    // "name (dept · post)": tells namesakes apart in the picker.
    static QString memberLabel(const OrgUsersListModal& member);

protected:
    void onInit() override;

private:
    bool m_submitting = false;
};
