/*
 * Builds the table of dialog scenes and the step makers it uses. A step is a closure that looks up
 * its target afresh at each call and answers false while the target is absent, so it can be tried
 * until the page has caught up. Presses look in the topmost modal layer first and then on the
 * router's current page, which lets a later step find its button in the dialog an earlier one
 * opened. Building the table opens nothing: pages, registry and dialogs are touched only when the
 * steps run.
 */
#include "dialog_scenes.h"

#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "framework/modal_layer.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/account_set/account_set_logic.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/project_report_page.h"
#include "pages/project_report/report_panes.h"
#include "pages/task_member/add_member_dialog.h"

#include <QAbstractButton>
#include <QApplication>

namespace {

// Content of the modal layer in front, or null without a window or a visible layer. It is looked
// up at each call because steps change which layer is in front.
QWidget* topLayerContent()
{
    QWidget* window = QApplication::activeWindow();
    // With no active window the last visible top-level widget is taken, as the loop does not stop
    // at its first match.
    if (!window) {
        const auto windows = QApplication::topLevelWidgets();
        for (QWidget* candidate : windows)
            if (candidate->isVisible())
                window = candidate;
    }
    if (!window)
        return nullptr;
    QWidget* top = nullptr;
    // Qt keeps child widgets in stacking order, so the last visible layer is the front one: with A
    // below B, A is stored first and then replaced by B.
    for (auto* layer : window->findChildren<framework::ModalLayer*>(Qt::FindDirectChildrenOnly))
        if (layer->isVisible())
            top = layer->content();
    return top;
}

// Object name and text count alike and the first match wins. Hidden and disabled buttons are
// passed over, which lets a press wait until its button can be used.
QAbstractButton* shownButton(QWidget* root, const QString& name)
{
    if (!root)
        return nullptr;
    for (auto* button : root->findChildren<QAbstractButton*>())
        if ((button->objectName() == name || button->text() == name) && button->isVisible() && button->isEnabled())
            return button;
    return nullptr;
}

// A logic that is not registered yet counts as not loaded, so a step may ask before the page has
// been built.
bool reportLoaded()
{
    auto* logic = Registry::instance().find<ProjectReportLogic>();
    return logic && !logic->nodeList.empty();
}

// Searches the front dialog alone, so the state is found only while the dialog that holds it is in
// front.
KgComState* knowledgeState()
{
    QWidget* dialog = topLayerContent();
    return dialog ? dialog->findChild<KgComState*>() : nullptr;
}

const RouteArguments kReport{{QStringLiteral("project_id"), QStringLiteral("3106")},
    {QStringLiteral("report_id"), QStringLiteral("501")}, {QStringLiteral("type"), QStringLiteral("1")}};

// The report page with the amendment panel open from the label of "文档修改".
std::vector<DialogStep> amendmentPanel()
{
    return {until(reportLoaded), press(QStringLiteral("文档修改"))};
}

// Takes the list by value, so the caller's steps stay as they were and the extra ones run after
// them.
std::vector<DialogStep> then(std::vector<DialogStep> steps, std::initializer_list<DialogStep> more)
{
    steps.insert(steps.end(), more);
    return steps;
}

// Turns an opener that needs the panel's state into a step. Until the state is found, `open` is
// not called, so retries cannot open the dialog twice. The opener gets a QPointer, which becomes
// null if the state is destroyed.
DialogStep knowledgeDialog(std::function<void(QPointer<KgComState>)> open)
{
    return [open] {
        KgComState* state = knowledgeState();
        if (!state)
            return false;
        open(state);
        return true;
    };
}

} // namespace

// The search happens when the step runs, not here, so a scene can name a button that does not
// exist yet.
DialogStep press(const QString& name)
{
    return [name] {
        QAbstractButton* button = shownButton(topLayerContent(), name);
        // The page comes second, so a button of the same name under the dialog is not the one
        // clicked.
        if (!button)
            button = shownButton(Router::instance().currentPage(), name);
        if (!button)
            return false;
        button->click();
        return true;
    };
}

// The predicate itself is the step. It may be called many times before it holds, so it should only
// look and not change anything.
DialogStep until(std::function<bool()> done)
{
    return done;
}

// Answering true at the first call keeps the action from being repeated. It cannot wait for
// anything, so a step before it has to do that.
DialogStep run(std::function<void()> action)
{
    return [action] {
        action();
        return true;
    };
}

std::vector<DialogScene> dialogScenes()
{
    const QString report = QStringLiteral("/file_write");
    // Finds the icon inside the tool "amend". A page of another type, a missing tool or a missing
    // icon each end in null and so in another try.
    const DialogStep amendmentIcon = [] {
        auto* page = qobject_cast<ProjectReportPage*>(Router::instance().currentPage());
        QWidget* tool = page ? page->outlinePane()->tool(QStringLiteral("amend")) : nullptr;
        auto* icon = tool ? tool->findChild<QAbstractButton*>(QStringLiteral("reportToolIcon")) : nullptr;
        if (!icon)
            return false;
        icon->click();
        return true;
    };
    const auto openedBy = [](const QString& route, RouteArguments arguments = {}) {
        DialogScene scene;
        scene.route = route;
        scene.arguments = std::move(arguments);
        return scene;
    };
    std::vector<DialogScene> scenes;
    // The returned reference points into the vector and holds only until the next add, which may
    // reallocate it. Set a scene's size, title and actions before adding another.
    const auto add = [&scenes](QString key, DialogScene scene, std::vector<DialogStep> steps) -> DialogScene& {
        scene.key = std::move(key);
        scene.steps = std::move(steps);
        scenes.push_back(std::move(scene));
        return scenes.back();
    };

    // The report page: the amendment panel from the icon and from the label, its two dialogs,
    // the knowledge panel's dialogs inside "AI知识库", the outline view and the writing points.
    DialogScene& icon
        = add(QStringLiteral("amendment_icon"), openedBy(report, kReport), {until(reportLoaded), amendmentIcon});
    icon.width = 600;
    icon.heightRatio = 0.8;
    DialogScene& label = add(QStringLiteral("amendment_label"), openedBy(report, kReport), amendmentPanel());
    label.width = 600;
    label.height = 800;
    // One scene per chip: "AI知识库" gets the key amendment_knowledge, "修改历史" gets amendment_history.
    // Each has three steps: wait for the report, press "文档修改", press the chip.
    for (const char* chip : {"AI知识库", "修改历史"}) {
        DialogScene& side
            = add(QString::fromUtf8(chip) == QStringLiteral("AI知识库") ? QStringLiteral("amendment_knowledge")
                                                                        : QStringLiteral("amendment_history"),
                openedBy(report, kReport), then(amendmentPanel(), {press(QString::fromUtf8(chip))}));
        side.width = 600;
        side.heightRatio = 0.6;
    }
    // Makes four steps: wait for the report, open the amendment panel, press "AI知识库", then run
    // `open`, which answers false until the panel's state can be found.
    const auto inKnowledge = [&](DialogStep open) {
        return then(amendmentPanel(), {press(QStringLiteral("AI知识库")), std::move(open)});
    };
    // Hands the entry's text straight to the menu's handler, so no step has to open a menu first.
    DialogScene& templates = add(QStringLiteral("import_template"), openedBy(report, kReport),
        inKnowledge(knowledgeDialog(
            [](QPointer<KgComState> state) { kg_dialogs::menuChange(state, QStringLiteral("导入模板")); })));
    templates.width = 914;
    templates.height = 600;
    DialogScene& background = add(QStringLiteral("knowledge_background"), openedBy(report, kReport),
        inKnowledge(knowledgeDialog([](QPointer<KgComState> state) { kg_dialogs::projectPrompt(state); })));
    background.width = 464;
    background.title = QStringLiteral("项目背景介绍");
    background.actions = {QStringLiteral("取消"), QStringLiteral("保存")};
    DialogScene& templateTitle = add(QStringLiteral("knowledge_template_title"), openedBy(report, kReport),
        inKnowledge(knowledgeDialog([](QPointer<KgComState> state) { kg_dialogs::templateTitle(state, 1); })));
    templateTitle.width = 464;
    templateTitle.title = QStringLiteral("分享标题");
    templateTitle.actions = {QStringLiteral("取消"), QStringLiteral("分享")};
    DialogScene& outline = add(QStringLiteral("outline_view"), openedBy(report, kReport),
        {until(reportLoaded), press(QStringLiteral("大纲生成"))});
    outline.width = 914;
    outline.height = 600;
    // The second press is looked up first in the dialog that the first one opened, so their order
    // matters.
    DialogScene& ownOutline = add(QStringLiteral("own_outline"), openedBy(report, kReport),
        {until(reportLoaded), press(QStringLiteral("大纲生成")), press(QStringLiteral("自有大纲上传"))});
    ownOutline.width = 640;
    ownOutline.title = QStringLiteral("自有大纲");
    ownOutline.actions = {QStringLiteral("取消"), QStringLiteral("提交")};
    // Width and height stay unset. The actions mix an object name, essentialsClose, with two
    // button texts, since either identifies a button.
    DialogScene& points = add(QStringLiteral("writing_points"), openedBy(report, kReport),
        {until(reportLoaded), press(QStringLiteral("写作要点"))});
    points.title = QStringLiteral("生成整文写作要点");
    points.actions = {QStringLiteral("essentialsClose"), QStringLiteral("取消"), QStringLiteral("生成写作要点")};
    // The report chat's first expert answer in full ("⤢").
    DialogScene& expertFull = add(QStringLiteral("expert_full_view"),
        openedBy(QStringLiteral("/gallery/report_chat"), kReport), {press(QStringLiteral("⤢"))});
    expertFull.width = 720;
    expertFull.heightRatio = 0.6;

    // The user centre.
    add(QStringLiteral("department_actions"), openedBy(QStringLiteral("/organizational_management")),
        {press(QStringLiteral("departmentMore"))});
    // Goes one press further than the scene before it, into the entry "编辑部门".
    DialogScene& department
        = add(QStringLiteral("department_name"), openedBy(QStringLiteral("/organizational_management")),
            {press(QStringLiteral("departmentMore")), press(QStringLiteral("编辑部门"))});
    department.width = 400;
    department.title = QStringLiteral("部门名称");
    department.actions = {QStringLiteral("取消"), QStringLiteral("确定")};
    // Waits for the posts first, so that the dialog is not opened while their list is still empty.
    DialogScene& posts = add(QStringLiteral("account_posts"), openedBy(QStringLiteral("/account_set")),
        {until([] { return !AccountSetLogic::posts.isEmpty(); }), press(QStringLiteral("accountPostsButton"))});
    posts.width = 400;
    posts.title = QStringLiteral("个人岗位");
    posts.actions = {QStringLiteral("取消"), QStringLiteral("确认")};
    DialogScene& model = add(
        QStringLiteral("model_edit"), openedBy(QStringLiteral("/models_set")), {press(QStringLiteral("editModel"))});
    model.width = 464;
    model.title = QStringLiteral("编辑模型");
    model.actions = {QStringLiteral("取消"), QStringLiteral("保存")};
    DialogScene& expert = add(
        QStringLiteral("expert_edit"), openedBy(QStringLiteral("/experts_set")), {press(QStringLiteral("expertEdit"))});
    expert.width = 464;
    expert.title = QStringLiteral("编辑专家");
    expert.actions = {QStringLiteral("取消"), QStringLiteral("保存")};
    DialogScene& expertKnowledge = add(QStringLiteral("expert_knowledge"), openedBy(QStringLiteral("/experts_set")),
        {press(QStringLiteral("expertKnowledge"))});
    expertKnowledge.width = 464;
    expertKnowledge.height = 600;
    expertKnowledge.title = QStringLiteral("编辑专家知识库");
    expertKnowledge.actions = {QStringLiteral("✕")};
    // With no steps nothing is pressed, so the route has to bring up its dialog by itself. The
    // same goes for the other scenes whose step list is empty.
    DialogScene& taskList
        = add(QStringLiteral("kag_task_list"), openedBy(QStringLiteral("/gallery/kag_task_list")), {});
    taskList.width = 914;
    taskList.height = 600;
    taskList.title = QStringLiteral("知识库任务列表");
    taskList.actions = {QStringLiteral("取消"), QStringLiteral("✕")};
    DialogScene& kagChat = add(QStringLiteral("kag_chat"), openedBy(QStringLiteral("/gallery/kag_chat")), {});
    kagChat.width = 914;
    kagChat.height = 600;
    kagChat.title = QStringLiteral("知识库问答");
    kagChat.actions = {QStringLiteral("kagChatClose")};

    // Tasks and projects.
    add(QStringLiteral("task_add_member"), openedBy(QStringLiteral("/task_member")),
        {run([] { showAddMemberDialog({}); })});
    // The dialog's function is called directly and once, while the press after it is tried until
    // the button shows.
    DialogScene& company = add(QStringLiteral("task_company_picker"), openedBy(QStringLiteral("/task_member")),
        {run([] { showAddMemberDialog({}); }), press(QStringLiteral("从公司成员添加"))});
    company.width = 400;
    company.height = 520;
    // One route serves this scene and the next; the `view` argument, "detail" or "sheet", tells
    // them apart.
    add(QStringLiteral("task_detail"),
        openedBy(QStringLiteral("/gallery/tasks"), {{QStringLiteral("view"), QStringLiteral("detail")}}), {});
    add(QStringLiteral("task_add_sheet"),
        openedBy(QStringLiteral("/gallery/tasks"), {{QStringLiteral("view"), QStringLiteral("sheet")}}), {});
    add(QStringLiteral("task_review_sheet"),
        openedBy(QStringLiteral("/gallery/ai_chat"), {{QStringLiteral("show"), QStringLiteral("review")}}), {})
        .heightRatio
        = 0.7;
    add(QStringLiteral("project_drawer"),
        openedBy(QStringLiteral("/gallery/project_detail"), {{QStringLiteral("view"), QStringLiteral("drawer")}}), {});
    add(QStringLiteral("project_add_member_sheet"),
        openedBy(QStringLiteral("/gallery/project_detail"), {{QStringLiteral("view"), QStringLiteral("sheet")}}), {});
    DialogScene& wallet = add(QStringLiteral("wallet_qr"), openedBy(QStringLiteral("/gallery/wallet_qr")), {});
    wallet.title = QStringLiteral("请在手机上使用【微信】扫码支付");
    wallet.actions = {QStringLiteral("取消"), QStringLiteral("支付成功")};
    return scenes;
}
