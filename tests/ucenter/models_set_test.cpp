// The AI model settings: the load (refused or empty), the whole setting written after each
// change with the grant, the flag rules, role choices, the edit fields and serialised writes.
#include "ucenter_fixture.h"

#include "devserver/demo/session.h"
#include "in_sight.h"
#include "pages/ucenter/models_set/models_set_logic.h"
#include "pages/ucenter/models_set/models_set_page.h"
#include "pages/ucenter/models_set/role_picker.h"

#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSlider>
#include <QTest>
#include <QToolButton>

namespace {

const QString kUpdatePath = QStringLiteral("/im-p/api/v1/setting/update");

} // namespace

class ModelsSetTest : public UcenterTest {
protected:
    // The grant travels as the power_uuid argument and goes out again with each write, so a test
    // can open the page with a different one. Null means that the window or page did not open or
    // that the load never ended.
    ModelsSetPage* openModels(const QString& grant = QLatin1String(devserver::demo::kPowerUuid))
    {
        if (!openMainWindow())
            return nullptr;
        Router::instance().toNamed(QStringLiteral("/models_set"), {{QStringLiteral("power_uuid"), grant}});
        auto* page = currentPage<ModelsSetPage>();
        // Waits for the load to end in either way. The test of a refused load needs its page too,
        // so success is not asked for here.
        if (!page || !testing_support::waitUntil([page] {
                return page->logic()->loadState() != ModelsSetLogic::LoadState::Loading;
            }))
            return nullptr;
        return page;
    }

    // The configs written so far.
    std::vector<Json> written() const
    {
        // Taken from the request log in the order of arrival, so back() is the latest write, and
        // refused writes count as well. Each entry is the whole request body, which is why callers
        // go through "config" to reach the list.
        std::vector<Json> configs;
        for (const auto& request : server.requestsTo(kUpdatePath))
            configs.push_back(request.json());
        return configs;
    }

    // A QCoro task can be moved but not copied, so it is taken by value and moved on. The result
    // is the change's own verdict, true once it was accepted.
    bool run(QCoro::Task<bool> change) { return testing_support::await(std::move(change)); }

    // An entry without a label gives an empty text and keeps its place, so positions in this list
    // match those in the model list.
    static QStringList labels(const ModelsSetLogic* logic)
    {
        QStringList out;
        for (const auto& entry : logic->modelList())
            out << QString::fromStdString(entry->value("label", std::string()));
        return out;
    }
};

TEST_F(ModelsSetTest, AnEmptySettingShowsNoChoiceAndNoMenuAndAddingWritesTheWholeSetting)
{
    // The load succeeds but the config is an empty object, which has to count as loaded: no
    // notice, and changes allowed.
    server.answer("POST", "/im-p/api/v1/setting/info", devserver::Reply::envelope(Json{{"config", Json::object()}}));
    server.answer("POST", kUpdatePath, devserver::Reply::envelope(std::nullopt));
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    EXPECT_FALSE(page->notice()->isVisible());
    // With no models there is nothing to pick, so the button has no menu at all rather than an
    // empty one.
    for (int role = 0; role < ModelsSetLogic::kRoleCount; ++role) {
        EXPECT_EQ(page->picker(role)->choiceText(), QStringLiteral("请选择模型"));
        EXPECT_EQ(page->picker(role)->face()->menu(), nullptr);
    }
    QTest::mouseClick(page->addButton(), Qt::LeftButton);
    // Read directly after the click, while the write is still under way. The success text can only
    // follow once the answer has come in.
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加中..."));
    ASSERT_TRUE(testing_support::waitUntil([&] { return page->cards().size() == 1; }));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("添加成功"));
    ASSERT_EQ(written().size(), 1u);
    // Comparing the dumped text also fixes the order of the keys. The eight roles are written as
    // empty objects although the loaded config had none, because a write carries the whole setting
    // and not just the new entry.
    EXPECT_EQ(written()[0].dump(),
        R"({"key":"ai_model","config":{"list":[{"label":"模型名称","value":"模型","visible":1,"maxToken":0,)"
        R"("temperature":0.6,"reasoning":0,"instructions":0}],"frame_model":{},"auto_filter_model":{},)"
        R"("auto_write_model":{},"expert_model":{},"external_resource_model":{},"outline_expert_model":{},)"
        R"("modify_report_model":{},"xlsx_model":{}},"power_uuid":"demo-power-3c9e1a"})");
    // The first model is enough to give the picker its menu, without loading the page again.
    EXPECT_NE(page->picker(0)->face()->menu(), nullptr);
}

TEST_F(ModelsSetTest, AFailedLoadBlocksEveryChangeSoTheServersSettingIsNeverOverwritten)
{
    server.answer("POST", "/im-p/api/v1/setting/info", devserver::Reply::failure(1, "配置读取失败"));
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    EXPECT_TRUE(page->notice()->isVisibleTo(page));
    EXPECT_EQ(page->notice()->text(), QStringLiteral("模型配置加载失败，暂不能修改"));
    EXPECT_FALSE(page->addButton()->isEnabled());
    // A disabled button only stops the click. Calling the logic directly shows that it turns
    // changes down by itself, and the empty request log shows that it does so before anything is
    // sent.
    EXPECT_FALSE(run(page->logic()->addModel()));
    EXPECT_FALSE(run(page->logic()->roleChange(0, QStringLiteral("qwen-plus"))));
    EXPECT_TRUE(written().empty());
}

TEST_F(ModelsSetTest, SavingAFlagClearsItOnTheOtherEntriesAndRolesResolveToTheFirstMatch)
{
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    ModelsSetLogic* logic = page->logic();
    // The saved setting starts with three entries. The positions used below rely on this order.
    ASSERT_EQ(labels(logic), (QStringList{"通义千问 Plus", "DeepSeek 对话", "DeepSeek 推理"}));
    EXPECT_EQ(page->picker(0)->choiceText(), QStringLiteral("通义千问 Plus"));
    EXPECT_EQ(page->picker(4)->choiceText(), QStringLiteral("请选择模型")); // an empty role

    // The third entry takes both flags and the first one's value.
    const auto third = logic->modelList()[2];
    // startEdit has to come first: the change calls work on the edit copy, and nothing is sent
    // until updateFileName writes the copy back for this entry.
    logic->startEdit(third);
    logic->changeModelReasoning(true);
    logic->changeModelInstructions(true);
    // This makes entries one and three share the value "qwen-plus", which the role choice below
    // needs.
    logic->changeModelValue(QStringLiteral("qwen-plus"));
    ASSERT_TRUE(run(logic->updateFileName(third)));
    const Json sent = written().back().at("config").at("list");
    // At most one entry may hold each flag, so saving the third with both set writes 0 for
    // reasoning on the first and for instructions on the second.
    EXPECT_EQ(sent[0].at("reasoning"), 0);
    EXPECT_EQ(sent[1].at("instructions"), 0);
    EXPECT_EQ(sent[2].at("reasoning"), 1);
    EXPECT_EQ(sent[2].at("instructions"), 1);
    // The page's own list must follow the accepted write too, or the next write would send the old
    // flag again.
    EXPECT_FALSE(ModelsSetLogic::isSet(*logic->modelList()[0], "reasoning"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("修改成功"));

    // Two entries with the value: the role resolves to the first.
    ASSERT_TRUE(run(logic->roleChange(4, QStringLiteral("qwen-plus"))));
    // A role is chosen by value only. With the first and third entries both matching, the label
    // written is that of the first.
    EXPECT_EQ(written().back().at("config").at("external_resource_model").at("label"), "通义千问 Plus");
    EXPECT_EQ(page->picker(4)->choiceText(), QStringLiteral("通义千问 Plus"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("切换成功"));

    // Deleting the model a role holds keeps the role in the setting.
    ASSERT_TRUE(run(logic->delModel(logic->modelList()[0])));
    // The first picker's role is frame_model, and it still holds the deleted entry's value:
    // deleting touches the list and leaves the roles alone.
    EXPECT_EQ(written().back().at("config").at("frame_model").at("value"), "qwen-plus");
    EXPECT_EQ(labels(logic), (QStringList{"DeepSeek 对话", "DeepSeek 推理"}));
    EXPECT_EQ(page->cards().size(), 2);
}

TEST_F(ModelsSetTest, TheEditCopyFollowsItsRules)
{
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    ModelsSetLogic* logic = page->logic();
    logic->startEdit(logic->modelList()[0]);
    const struct {
        const char* typed;
        qint64 maxToken;
    } tokens[] = {{"-12", -12}, {"1a", -12}, {"", -12}, {"+30", 30}};
    // The inputs run one after another on the same copy. "-12" is stored, "1a" and the empty text
    // are no numbers and leave -12 in place, and "+30" is read as 30.
    for (const auto& t : tokens) {
        logic->changeModelMaxTokens(QString::fromUtf8(t.typed));
        EXPECT_EQ(logic->editCopy.at("maxToken"), t.maxToken) << t.typed;
    }
    logic->changeModelTemperature(7);
    // The slider counts in tenths, and the comparison is exact. 7 / 10.0 gives the double nearest
    // to 0.7, whereas 7 * 0.1 gives 0.7000000000000001 and would fail.
    EXPECT_EQ(logic->editCopy.at("temperature").get<double>(), 0.7);

    // Hidden: both flags off, and neither can be switched on again.
    logic->changeModelVisible(false);
    EXPECT_EQ(logic->editCopy.at("reasoning"), 0);
    // Refused with a toast while the copy stays as it is, which the two checks at the end of this
    // block confirm for both flags.
    logic->changeModelReasoning(true);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("模型不可见时，无法设为推理模型"));
    logic->changeModelInstructions(true);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("模型不可见时，无法设为指令模型"));
    EXPECT_EQ(logic->editCopy.at("reasoning"), 0);
    EXPECT_EQ(logic->editCopy.at("instructions"), 0);
    // A key the entry lacks goes to its end.
    logic->editCopy = Json{{"label", "x"}, {"value", "y"}};
    // The replaced copy has no "visible" key and the flag is still accepted, so a missing key does
    // not count as hidden.
    logic->changeModelReasoning(true);
    EXPECT_EQ(logic->editCopy.dump(), R"({"label":"x","value":"y","reasoning":1})");
}

TEST_F(ModelsSetTest, WritesRunOneAtATimeEachFromTheLastAcceptedStateAndARefusalChangesNothing)
{
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    ModelsSetLogic* logic = page->logic();
    // Both changes are started before either is awaited, so the second is asked for while the
    // first write is still waiting for its answer.
    auto first = logic->addModel();
    auto second = logic->addModel();
    EXPECT_TRUE(testing_support::await(std::move(first)));
    EXPECT_TRUE(testing_support::await(std::move(second)));
    ASSERT_EQ(written().size(), 2u);
    // From three entries the first write sends four and the second five. Had the second started
    // from the list as it was when called, it would also send four, and the first new entry would
    // be lost.
    EXPECT_EQ(written()[0].at("config").at("list").size(), 4u);
    EXPECT_EQ(written()[1].at("config").at("list").size(), 5u);
    EXPECT_EQ(logic->modelList().size(), 5u);

    // Without the grant the server refuses: the toast, and the page as it was.
    logic->powerUuid = QStringLiteral("wrong");
    // The entry leaves the list only after the server accepts, so the refusal needs no undoing and
    // five entries remain.
    EXPECT_FALSE(run(logic->delModel(logic->modelList()[0])));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("无权限修改配置"));
    EXPECT_EQ(logic->modelList().size(), 5u);
}

TEST_F(ModelsSetTest, TheEditDialogDropsCancelledEditsAndClosesOnlyAfterAnAcceptedSave)
{
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    // The card is looked up anew at each call, and the dialog's field is found by its object name
    // below the window. The result is null if no dialog opened.
    auto openEdit = [&] {
        QTest::mouseClick(page->cards()[1]->findChild<QToolButton*>(QStringLiteral("editModel")), Qt::LeftButton);
        return window.findChild<QLineEdit*>(QStringLiteral("modelName"));
    };
    QLineEdit* name = openEdit();
    ASSERT_NE(name, nullptr);
    EXPECT_EQ(name->text(), QStringLiteral("DeepSeek 对话"));
    QTest::keyClicks(name, QStringLiteral("X"));
    // Moving the slider to 7 updates the title to 0.7 at once, before any save.
    window.findChild<QSlider*>(QStringLiteral("modelTemperature"))->setValue(7);
    EXPECT_EQ(window.findChild<QLabel*>(QStringLiteral("modelTemperatureTitle"))->text(), QStringLiteral("温度(0.7)"));
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("editModelCancel")), Qt::LeftButton);
    EXPECT_FALSE(Router::instance().isDialogOpen());
    // A closed dialog may still be waiting for its deferred deletion. Carrying that out now keeps
    // the next search by object name from finding the old field.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);

    name = openEdit();
    ASSERT_NE(name, nullptr);
    // The typed "X" is gone, so the dialog had worked on a copy and cancelling left the entry
    // alone.
    EXPECT_EQ(name->text(), QStringLiteral("DeepSeek 对话"));
    QTest::keyClicks(name, QStringLiteral("2"));
    page->logic()->powerUuid = QStringLiteral("wrong"); // refused: the dialog stays with the edit
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("editModelSave")), Qt::LeftButton);
    // The busy display is not of the toast kind, so this waits for the refusal itself. Only then
    // does the open dialog prove anything.
    ASSERT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() == Overlay::Kind::Toast; }));
    EXPECT_TRUE(Router::instance().isDialogOpen());
    page->logic()->powerUuid = QLatin1String(devserver::demo::kPowerUuid);
    // Saved again without retyping: the label ending in "2" can only come from the edit that the
    // refused save left in the dialog.
    QTest::mouseClick(window.findChild<QPushButton*>(QStringLiteral("editModelSave")), Qt::LeftButton);
    ASSERT_TRUE(testing_support::waitUntil([] { return !Router::instance().isDialogOpen(); }));
    EXPECT_EQ(labels(page->logic())[1], QStringLiteral("DeepSeek 对话2"));
}

// Every picker lies whole inside the page, its drop-down button at least 120 pixels wide: a row
// too narrow for its pickers wraps them onto another line.
TEST_F(ModelsSetTest, EveryPickerFitsThePageAtEveryWidth)
{
    ModelsSetPage* page = openModels();
    ASSERT_NE(page, nullptr);
    for (const int width : {800, 1024, 1600}) {
        SCOPED_TRACE(width);
        page->window()->resize(width, 700);
        // The new size is waited for before measuring, as a window that cannot shrink to 800 would
        // otherwise be checked at the wrong width.
        ASSERT_TRUE(testing_support::waitUntil([&] { return page->window()->width() == width; }));
        // Wrapping moves the pickers onto other lines, so positions are read only after the
        // layouts have come to rest.
        testing_support::settleLayouts();
        for (int role = 0; role < ModelsSetLogic::kRoleCount; ++role) {
            QToolButton* face = page->picker(role)->face();
            // The failure text describes where the button lies in the page, and the trace above
            // adds the width being tried.
            EXPECT_TRUE(testing_support::wholeInSight(face, page))
                << testing_support::describeIn(face, page).toStdString();
            EXPECT_GE(face->width(), 120) << role;
        }
    }
}
