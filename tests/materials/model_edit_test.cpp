// The template edit page: its checks, the update body with the template's id (kept by "重置"),
// the copy it edits and the template list reloaded from its first page after a save.
#include "materials_fixture.h"

#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_controller.h"
#include "pages/project_info/session_list/commpoents/project_model_edit/model_edit_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"

#include <QLineEdit>

namespace {

// Opens the template edit page as a router dialog on a row of the start-point form's template list
// and takes it through a reset, two refused saves and a good one. The page works on its own copy,
// so edits must not show up in the form's rows before the save. After the save the dialog closes
// and the form's list loads again. The form therefore has to be registered and filled before the
// page opens.
const QString kUpdatePath = QStringLiteral("/im-p/api/v1/project/p/model/update");

} // namespace

TEST_F(MaterialsTest, TheTemplateEditSavesWithItsIdAndReloadsTheList)
{
    auto* form = Registry::instance().put(std::make_unique<StartPointController>());
    testing_support::await(form->getModelList());
    ASSERT_EQ(form->modelRows.size(), 10u);
    // Moves the list off its first page, so that the request for page 1 at the end proves the
    // paging was set back.
    form->modelParams["page"] = 2;
    // Copied and captured by value, so the dialog's builder does not depend on the form's list,
    // which is reloaded later.
    const Json row = form->modelRows[0];
    Router::instance().dialog([row] { return new ModelEditPage(QStringLiteral("3106"), QStringLiteral("9002"), row); },
        {.name = QStringLiteral("templateEdit")});
    ModelEditPage* page = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (page = window.findChild<ModelEditPage*>()) != nullptr; }));
    ModelEditController& controller = page->controller();
    EXPECT_EQ(page->findChild<QLineEdit*>(QStringLiteral("templateNameEdit"))->text(), QStringLiteral("能耗分析模板1"));

    controller.bg().remarkChange(QStringLiteral("改过的备注"), 0);
    EXPECT_EQ(form->modelRows[0]["bg"][0]["remark"], "园区现有 12 栋楼宇");

    // The reset empties the name, so the save fails at the name check, yet the template's id
    // survives for the update.
    page->findChild<QPushButton*>(QStringLiteral("templateReset"))->click();
    EXPECT_FALSE(testing_support::await(controller.saveToModel()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入模版名称")); // the first check only
    EXPECT_EQ(controller.id, QStringLiteral("1"));

    // With name, target and analysis filled in, the next save gets as far as the check for at
    // least one background item.
    page->findChild<QLineEdit*>(QStringLiteral("templateNameEdit"))->setText(QStringLiteral("新模板"));
    controller.target = QStringLiteral("新目标");
    controller.analysis = QStringLiteral("新框架");
    EXPECT_FALSE(testing_support::await(controller.saveToModel()));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("背景信息最少添加一条"));
    controller.bg().addBgItem();
    // Taken before the save, as the background the update body has to carry.
    const Json savedBg = controller.bg().list();
    page->save();
    ASSERT_TRUE(waitUntil([] { return !Router::instance().isDialogOpen(); }));
    EXPECT_EQ(bodies(kUpdatePath).first(),
        (Json{{"id", "1"}, {"target", "新目标"}, {"bg", savedBg}, {"analysis", "新框架"}, {"project_p_id", "9002"},
            {"is_model", 1}, {"m_name", "新模板"}}));
    ASSERT_TRUE(waitUntil([&] { return form->modelRows.size() == 10 && !form->listLoading; }));
    EXPECT_EQ(form->modelRows[0]["m_name"], "新模板");
    EXPECT_EQ(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/model/list"))
                  .last()
                  .query.queryItemValue(QStringLiteral("page")),
        QStringLiteral("1"));
}
