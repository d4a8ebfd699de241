// The organisation page's state: the organisation record and whether the signed-in user
// administers it, the department forest and the senior posts. Every change goes to the server at
// once and is made locally only after the server accepted it. Registered by the route's binding.
#pragma once

#include "framework/controller.h"
#include "pages/organizational_management/list_to_tree.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>

class DelayedWrite;

// One post row; every member as text.
struct Executive {
    QString id;
    QString name;
    QString sort;
};

class OrganizationalManagementLogic : public Controller {
    Q_OBJECT
public:
    // Update ids: the invite box and the admin controls, the tree, the posts.
    static inline const QString kOrgId = QStringLiteral("org");
    static inline const QString kTreeId = QStringLiteral("tree");
    static inline const QString kPostsId = QStringLiteral("posts");
    // The delay between the last keystroke in a post field and its save.
    static constexpr int kDebounceMs = 300;

    TreeForest departmentTree;
    QList<Executive> executives;
    bool isAdmin = false;
    // Each first load has come (or failed to): until then the page shows its loading place.
    bool organisationLoaded = false;
    bool departmentsLoaded = false;
    bool postsLoaded = false;
    bool loaded() const { return organisationLoaded && departmentsLoaded && postsLoaded; }
    Json orgInfo{{"invate", ""}, {"name", ""}, {"contact_user_id", ""}};

    QCoro::Task<void> getOpenIds();
    void getLocalUser();
    QCoro::Task<void> getDepartMent();
    QCoro::Task<void> getJobs();

    QCoro::Task<void> addDepartment();
    // Under the department `parentId`; nothing is added when the server refuses.
    QCoro::Task<void> addSubDepartment(QString parentId, QString name);
    QCoro::Task<void> renameDepartment(QString id, QString name);
    QCoro::Task<void> removeDepartment(QString id);
    QCoro::Task<void> addExecutive();
    // A keystroke in a post's field: saved kDebounceMs after the last one in that same field (and
    // at once when the window closes or the user signs out).
    void updateExecutiveName(const QString& id, const QString& text);
    void updateExecutiveSort(const QString& id, const QString& text);
    QCoro::Task<void> updateExecutive(QString field, QString text, QString id);
    QCoro::Task<void> removeExecutive(QString id);

    QString inviteCode() const;
    QString organisationName() const;

protected:
    void onInit() override;
    void onClose() override; // a field's pending save is sent

private:
    void debounce(const QString& id, const QString& field, std::function<void()> action);

    QHash<QString, DelayedWrite*> m_debouncers; // per post id and field
};
