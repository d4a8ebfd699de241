// The profile form: avatar, name, department, posts and speciality, loaded from the server,
// edited locally and saved with "保存更改" (server first, then the IM profile). A new avatar is
// uploaded through a pre-signed form as soon as it is picked. Registered by the route's binding.
#pragma once

#include "framework/controller.h"
#include "model/account_models.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>

class MinioUploadService;

class AccountSetLogic : public Controller {
    Q_OBJECT
public:
    struct Department {
        qint64 id = 0;
        QString name;
    };
    struct Post {
        qint64 id = 0;
        QString name;
        bool operator==(const Post&) const = default;
    };

    // Update ids: the whole form, and the save button's state.
    static inline const QString kSaveId = QStringLiteral("save");

    AccountSetLogic();
    ~AccountSetLogic() override;

    QString avatar;
    QString name;
    QString remark;
    qint64 deptId = 0;
    QString postIds;
    QList<Post> selectedPosts;
    QList<Department> departments;
    // All posts of the organisation: one list for the run, shared by every visit of the page.
    static inline QList<Post> posts;
    int loadCount = 0;
    Json uploadConfig;
    // True while an avatar upload runs: the save waits for it.
    bool uploading = false;
    // The profile, the departments and the posts of the first load have come (or failed to):
    // until then the form shows its loading places.
    bool loaded = false;

    QCoro::Task<void> getDepartMent();
    QCoro::Task<void> getUserDetail();
    QCoro::Task<void> getJobs();
    // What each load does with its answer; the order of the three does not matter.
    void applyDepartments(const Json& list);
    void applyProfile(const MyUserInfoResponseModel& profile);
    void applyPosts(const Json& list);
    void initJobselect();
    // The post picker's answer, in the order it returns them.
    void selectPosts(const QList<Post>& chosen);
    QCoro::Task<void> updateUserInfo();
    void cropImage(QWidget* parent);
    QCoro::Task<void> uploadAvatar(QString path);
    static void showErrorDialog(const QString& message);

protected:
    void onInit() override;

private:
    void dropUnknownDepartment();
    // One of the three first loads ended.
    void loadEnded();
    int m_firstLoads = 3;

    MinioUploadService* m_upload;
};
