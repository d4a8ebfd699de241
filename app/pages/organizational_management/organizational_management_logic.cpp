/*
 * Loads the organisation, the department forest and the posts, and carries the page's changes to
 * the server. onInit starts three independent requests; each sets its loaded flag and calls update
 * even after a failure, so the page stops waiting. A change is sent and awaited, and the local
 * state is altered only if the controller still exists and the answer reports success. Nodes and
 * posts are looked up again by id after an await, since another load or change may have replaced
 * them. Edits in post fields first pass through a debouncer for that post and field.
 */
#include "pages/organizational_management/organizational_management_logic.h"

#include "framework/overlay.h"
#include "global.h"
#include "pages/ucenter/dismiss_loading.h"
#include "services/login_api.h"
#include "services/organisation_api.h"
#include "utils/http/answer_or_nothing.h"
#include "utils/http/delayed_write.h"
#include "utils/http/pending_writes.h"

#include <QPointer>
#include <algorithm>
#include <memory>
#include <optional>

namespace {

// The decimal integer of a text; nothing for anything else.
std::optional<qint64> integerOf(const QString& text)
{
    // toLongLong reports failure for an empty text, for letters and for values beyond 64 bits:
    // "12" gives 12, while "" and "1a" give nothing.
    bool ok = false;
    const qint64 value = text.toLongLong(&ok);
    return ok ? std::optional<qint64>(value) : std::nullopt;
}

// Awaits a change sent while the dark busy caption shown just before it is up: the caption goes
// once an answer came (a failed request leaves it to the client's error notice).
template <typename Answer>
QCoro::Task<std::optional<Answer>> organisationChange(const char* step, QCoro::Task<Answer> request)
{
    // `step` is a bare pointer kept across the suspension; the callers pass string literals, which
    // live long enough.
    std::optional<Answer> answer = co_await answerOrNothing(step, std::move(request));
    // An answer that carries a refusing code closes the caption too; judging the code is left to
    // the caller.
    if (answer)
        dismissLoading();
    co_return answer;
}

// Builds a node in the form listToTree produces, with the id as text, so that find() matches it.
// It starts expanded and without children.
std::unique_ptr<TreeNode> departmentNode(qint64 id, const QString& parentId, const QString& name)
{
    auto node = std::make_unique<TreeNode>();
    node->id = QString::number(id);
    node->pid = parentId;
    node->name = name;
    return node;
}

} // namespace

void OrganizationalManagementLogic::onInit()
{
    // None of the three tasks is awaited, so the loads run side by side and may end in any order;
    // none may rely on the result of another.
    getOpenIds();
    getDepartMent();
    getJobs();
}

QString OrganizationalManagementLogic::inviteCode() const
{
    // A missing code, or one that is not a text, gives an empty string; get<std::string>() would
    // throw on another type.
    const auto found = orgInfo.find("invate");
    return found != orgInfo.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

QString OrganizationalManagementLogic::organisationName() const
{
    // Follows the same rule as inviteCode: anything but a text counts as no name.
    const auto found = orgInfo.find("name");
    return found != orgInfo.end() && found->is_string() ? QString::fromStdString(found->get<std::string>()) : QString();
}

QCoro::Task<void> OrganizationalManagementLogic::getOpenIds()
{
    // The QPointer turns null if the controller is deleted during the await, so it is tested
    // before any member is touched again.
    QPointer self(this);
    auto request = LoginAPI::getOpenId(Json{{"key", "val"}});
    const std::optional<OpenIdResponseModel> answer = co_await answerOrNothing("getOpenIds", std::move(request));
    if (!self)
        co_return;
    // Only the first organisation in the answer counts. With an empty list, or a first entry that
    // is no object, the record keeps its initial empty texts.
    if (answer && !answer->list.empty() && answer->list.at(0).is_object()) {
        orgInfo = answer->list.at(0);
        update({kOrgId});
        // Must come after the assignment to orgInfo, because the administrator test reads the
        // contact from it.
        getLocalUser();
    }
    // loaded() needs all three flags, so leaving this one unset after a failure would keep the
    // page in its loading state.
    organisationLoaded = true;
    update({kOrgId});
}

void OrganizationalManagementLogic::getLocalUser()
{
    // Without a stored login isAdmin keeps its value, which is false from the start.
    const std::optional<UserTokenModel> login = Global::getStorageModel();
    if (!login)
        return;
    // The ids are compared as text, so a contact sent as the number 7 matches the user id "7".
    // Null is excluded first, because textForm would write it out as "null".
    const auto contact = orgInfo.find("contact_user_id");
    isAdmin = contact != orgInfo.end() && !contact->is_null() && login->userId
        && ListToTreeUtil::textForm(*contact) == *login->userId;
    // All three parts depend on isAdmin: the add buttons, the "more" button of each department and
    // whether the post fields can be edited.
    update({kOrgId, kTreeId, kPostsId});
}

QCoro::Task<void> OrganizationalManagementLogic::getDepartMent()
{
    QPointer self(this);
    auto request = DepartMentAPI::getDeparMents(Json{{"key", "value"}});
    const std::optional<DeparMents> answer = co_await answerOrNothing("getDepartMent", std::move(request));
    if (!self)
        co_return;
    // A failed load keeps the forest already there. A successful one replaces it whole and frees
    // the old nodes, and the expanded state returns to the server's flag or the default.
    if (answer)
        departmentTree = ListToTreeUtil::listToTree(answer->list);
    departmentsLoaded = true;
    update({kTreeId});
}

QCoro::Task<void> OrganizationalManagementLogic::getJobs()
{
    QPointer self(this);
    auto request = JobsAPI::getList(Json{{"key", "value"}});
    const std::optional<JobsModel> answer = co_await answerOrNothing("getJobs", std::move(request));
    if (!self)
        co_return;
    if (answer) {
        // Rows are appended and nothing is cleared, so this relies on an empty list, as it is for
        // the load begun in onInit.
        for (const Json& item : answer->list) {
            if (!item.is_object())
                continue;
            // A missing key yields null, which textForm writes as "null". integerOf refuses such
            // an id later, so neither an edit nor a removal of that post is sent.
            executives.append({ListToTreeUtil::textForm(item.value("id", Json())),
                item.value("name", Json()).is_string() ? QString::fromStdString(item["name"].get<std::string>())
                                                       : QString(),
                ListToTreeUtil::textForm(item.value("sort", Json()))});
        }
    }
    postsLoaded = true;
    update({kPostsId});
}

QCoro::Task<void> OrganizationalManagementLogic::addDepartment()
{
    QPointer self(this);
    const QString name = QStringLiteral("新部门");
    auto request = DepartMentAPI::addDeparMents(Json{{"pid", 0}, {"name", name.toStdString()}});
    // No busy caption is shown for this change, so it is awaited without organisationChange, which
    // would dismiss one.
    const std::optional<AddDeparMentModel> added = co_await answerOrNothing("addDepartment", std::move(request));
    // An id of 0 counts as nothing created, just like a missing answer.
    if (!self || !added || added->id == 0)
        co_return;
    // The parent "0" is one of the forms listToTree takes as top level, which is where the node is
    // placed here.
    departmentTree.push_back(departmentNode(added->id, QStringLiteral("0"), name));
    update({kTreeId});
}

QCoro::Task<void> OrganizationalManagementLogic::addSubDepartment(QString parentId, QString name)
{
    QPointer self(this);
    // Shown before the request is sent; organisationChange takes it down when the answer comes.
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    auto request
        = DepartMentAPI::addDeparMents(Json{{"pid", integerOf(parentId).value_or(0)}, {"name", name.toStdString()}});
    const std::optional<AddDeparMentModel> added = co_await organisationChange("addSubDepartment", std::move(request));
    if (!self || !added || added->id == 0)
        co_return;
    // The forest may have been loaded again meanwhile: the parent is looked up by id.
    TreeNode* parent = ListToTreeUtil::find(departmentTree, parentId);
    // The server has already created the department at this point; only the local row is left out.
    if (!parent)
        co_return;
    parent->children.push_back(departmentNode(added->id, parentId, name));
    update({kTreeId});
}

QCoro::Task<void> OrganizationalManagementLogic::renameDepartment(QString id, QString name)
{
    QPointer self(this);
    // Looked up before sending because the request carries the parent along with the name. This
    // pointer must not be used after the await.
    TreeNode* node = ListToTreeUtil::find(departmentTree, id);
    if (!node)
        co_return;
    // A top-level department whose parent is "" is sent with the parent 0.
    const qint64 pid = integerOf(node->pid.value_or(QString())).value_or(0);
    Overlay::instance().showLoading(QStringLiteral("修改中..."), Overlay::Mask::Dark);
    auto request = DepartMentAPI::updateName(
        Json{{"id", integerOf(id).value_or(0)}, {"pid", pid}, {"name", name.toStdString()}});
    const std::optional<qint64> code = co_await organisationChange("renameDepartment", std::move(request));
    // An empty optional compares unequal to 0, so this covers a failed request as well as a
    // refusing code.
    if (!self || code != 0)
        co_return;
    if (TreeNode* renamed = ListToTreeUtil::find(departmentTree, id)) {
        renamed->name = name;
        update({kTreeId});
    }
}

QCoro::Task<void> OrganizationalManagementLogic::removeDepartment(QString id)
{
    QPointer self(this);
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    // The id goes out as text in a list of one, whereas removeExecutive sends a number.
    auto request = DepartMentAPI::removeDeparMent(Json{{"ids", Json::array({id.toStdString()})}});
    const std::optional<qint64> code = co_await organisationChange("removeDepartment", std::move(request));
    if (!self || code != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    // The forest is fetched again instead of being cut locally, so it shows whatever the server
    // did with the sub-departments.
    getDepartMent();
}

QCoro::Task<void> OrganizationalManagementLogic::addExecutive()
{
    QPointer self(this);
    const QString name = QStringLiteral("新职位");
    // The name doubles as the post's code, as it does in updateExecutive, and the level 1 matches
    // the "1" stored below.
    auto request = JobsAPI::add(Json{{"name", name.toStdString()}, {"code", name.toStdString()}, {"sort", 1}});
    const std::optional<AddJobModel> added = co_await answerOrNothing("addExecutive", std::move(request));
    if (!self || !added || added->id == 0)
        co_return;
    executives.append({QString::number(added->id), name, QStringLiteral("1")});
    update({kPostsId});
}

void OrganizationalManagementLogic::onClose()
{
    // The delayed actions hold a bare `this`, so they have to run now, while the controller still
    // exists.
    for (DelayedWrite* debouncer : std::as_const(m_debouncers))
        debouncer->flush();
}

void OrganizationalManagementLogic::debounce(const QString& id, const QString& field, std::function<void()> action)
{
    // The name and the level of a post get separate keys, so typing in one does not delay or
    // replace the save of the other.
    const QString key = id + QLatin1Char('\n') + field;
    // operator[] inserts a null pointer for a new key, and the reference lets the new debouncer be
    // stored in the hash itself. The controller owns it as its parent.
    DelayedWrite*& debouncer = m_debouncers[key];
    if (!debouncer)
        debouncer = new DelayedWrite(std::chrono::milliseconds(kDebounceMs), this);
    debouncer->call(std::move(action));
}

void OrganizationalManagementLogic::updateExecutiveName(const QString& id, const QString& text)
{
    // Captures the text as it stood at this keystroke; the stored post stays unchanged until the
    // server accepts the new name.
    debounce(id, QStringLiteral("name"), [this, id, text] { updateExecutive(QStringLiteral("name"), text, id); });
}

void OrganizationalManagementLogic::updateExecutiveSort(const QString& id, const QString& text)
{
    debounce(id, QStringLiteral("sort"), [this, id, text] { updateExecutive(QStringLiteral("sort"), text, id); });
}

QCoro::Task<void> OrganizationalManagementLogic::updateExecutive(QString field, QString text, QString id)
{
    QPointer self(this);
    // Held until the coroutine ends, so it spans the await and is released on every return path.
    const PendingWrites::Guard underWay;
    const QString postKey = id; // no lambda reads a coroutine's parameter (g++ 12)
    const auto post = std::find_if(executives.cbegin(), executives.cend(),
        [&postKey](const Executive& executive) { return executive.id == postKey; });
    // The post may have been removed during the delay; nothing is sent for it then.
    if (post == executives.cend())
        co_return;
    const bool naming = field == QLatin1String("name");
    // The request carries the name and the level together, so the one not edited comes from the
    // stored post: typing "3" as the level sends 3 with the stored name.
    const std::optional<qint64> sort = integerOf(naming ? post->sort : text);
    const std::optional<qint64> postId = integerOf(id);
    if (!sort || !postId) {
        // An empty or unreadable level is not sent; the field shows the stored one again.
        update({kPostsId});
        co_return;
    }
    const std::string name = (naming ? text : post->name).toStdString();
    auto request = JobsAPI::update(Json{{"id", *postId}, {"code", name}, {"name", name}, {"sort", *sort}});
    // A missing answer becomes -1 and is treated like a refusal: the post stays as it was, and the
    // update at the end puts the stored value back into the field.
    const qint64 code = (co_await answerOrNothing("updateExecutive", std::move(request))).value_or(-1);
    if (!self)
        co_return;
    // Searched anew, because changes to the list during the await may have invalidated the
    // iterator `post`.
    for (Executive& executive : executives) {
        if (executive.id == id && code == 0)
            (naming ? executive.name : executive.sort) = text;
    }
    update({kPostsId});
}

QCoro::Task<void> OrganizationalManagementLogic::removeExecutive(QString id)
{
    QPointer self(this);
    // Checked before the caption is shown; returning after that would leave it on the screen.
    const std::optional<qint64> postId = integerOf(id);
    if (!postId)
        co_return;
    Overlay::instance().showLoading(QStringLiteral("删除中..."), Overlay::Mask::Dark);
    auto request = JobsAPI::remove(Json{{"ids", Json::array({*postId})}});
    const std::optional<qint64> code = co_await organisationChange("removeExecutive", std::move(request));
    if (!self || code != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("删除成功"));
    // A local copy for the lambda, for the same reason as postKey in updateExecutive.
    const QString removed = id;
    executives.removeIf([&removed](const Executive& executive) { return executive.id == removed; });
    update({kPostsId});
}
