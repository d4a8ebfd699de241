// The knowledge picker: the server's layers in its order, select-all, collapse, the hand-over to
// the start-point form in order, the token sizes and unknown layers.
#include "materials_fixture.h"

#include "components/common/image_widget.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_controller.h"
#include "pages/project_info/session_list/commpoents/project_kg_select/kg_select_md_page.h"
#include "pages/project_info/session_list/commpoents/project_start_point/start_point_controller.h"

#include <QCheckBox>

namespace {

// Checks the picker against the demo server or a canned layer list, mostly by calling its
// controller and reading the outcome from kgData, the overlay or the widgets. The widget tests go
// through openPicker, which returns once the core layer has entries and sections are on screen, so
// later steps can index core entries at once. Widgets are found by object name and matched to a
// layer by their "layerKey" property. The hand-over test also registers a start-point form,
// because a confirmed selection ends up in that form's background item. The text test calls static
// functions and needs no fixture.
class KnowledgePickerTest : public MaterialsTest {
protected:
    // Waits in two steps, since entries in kgData do not yet mean that the sections are built. The
    // wait looks at "core", so a canned answer must give that layer at least one entry. The caller
    // deletes the picker.
    kgSelectMdPage* openPicker(int position = 0)
    {
        auto* picker = new kgSelectMdPage(QStringLiteral("3106"), position, &window);
        picker->show();
        EXPECT_TRUE(waitUntil([&] { return !picker->controller().kgData["core"].empty(); }));
        EXPECT_TRUE(waitUntil([&] { return !sectionKeys(picker).isEmpty(); }));
        return picker;
    }

    // Returns the keys in child order, leaving out sections hidden inside the picker. isVisibleTo
    // asks about visibility relative to the picker, so the result does not depend on the window
    // itself being shown.
    static QStringList sectionKeys(QWidget* picker)
    {
        QStringList keys;
        for (auto* section : picker->findChildren<QWidget*>(QStringLiteral("layerSection")))
            if (section->isVisibleTo(picker))
                keys << section->property("layerKey").toString();
        return keys;
    }
};

} // namespace

TEST(KnowledgePickerText, TokenSizesAndLayerLabels)
{
    // Below ten thousand the number is printed as it is. From there it is divided by 10000: 12345
    // becomes 1.2345万, and an even 20000 still keeps one decimal, 2.0万.
    const struct {
        Json size;
        const char* text;
    } sizes[] = {{9999, "9999 token"}, {12345, "1.2345万 token"}, {20000, "2.0万 token"}, {0, "0 token"}};
    for (const auto& size : sizes)
        EXPECT_EQ(kgSelectController::tokenSize(size.size), QString::fromUtf8(size.text)) << size.size;
    EXPECT_EQ(kgSelectController::layerLabel(QStringLiteral("core")), QStringLiteral("核心知识层"));
    // A key outside the known layers still gets a label, the prefix followed by the raw key, while
    // its help text is empty.
    EXPECT_EQ(kgSelectController::layerLabel(QStringLiteral("extra")), QStringLiteral("未知层extra"));
    EXPECT_TRUE(kgSelectController::layerHelp(QStringLiteral("extra")).isEmpty());
    EXPECT_TRUE(
        kgSelectController::layerHelp(QStringLiteral("support")).startsWith(QStringLiteral("支撑知识层(补充性)：\n")));
}

TEST_F(KnowledgePickerTest, SelectAllFollowsTheEntriesAndCollapseKeepsSelections)
{
    // The keys are deliberately not alphabetical: sorted they would read core, extra, special, so
    // the order check below would notice any sorting on the way. The empty "extra" layer must
    // still get a section.
    server.answer("GET", "/im-p/api/v1/project/pkg/list_obj",
        devserver::Reply::envelope(Json{{"special", Json::array({Json{{"name", "s1"}, {"size", 5}}})},
            {"core", Json::array({Json{{"name", "c1"}, {"size", 1}}, Json{{"name", "c2"}, {"size", 2}}})},
            {"extra", Json::array()}}));
    kgSelectMdPage* picker = openPicker();
    kgSelectController& controller = picker->controller();
    EXPECT_EQ(sectionKeys(picker), (QStringList{"special", "core", "extra"})); // the server's order
    // Each known layer heads its section with its 18-pixel icon; "extra" has none.
    for (auto* section : picker->findChildren<QWidget*>(QStringLiteral("layerSection"))) {
        auto* icon = section->findChild<ImageWidget*>(QStringLiteral("layerIcon"));
        const bool known = section->property("layerKey").toString() != QStringLiteral("extra");
        EXPECT_EQ(icon != nullptr, known) << section->property("layerKey").toString().toStdString();
        if (icon) {
            EXPECT_FALSE(icon->isNull());
            EXPECT_EQ(icon->width(), 18);
        }
    }
    EXPECT_EQ(picker->findChildren<QCheckBox*>(QStringLiteral("selectAll")).size(), 2); // none for "extra"

    // The layer's flag is derived from its entries: with one of two selected it stays false, and
    // the second selection turns it true.
    controller.checkChange(true, QStringLiteral("core"), 0);
    EXPECT_FALSE(controller.selectAll.value(QStringLiteral("core")));
    controller.checkChange(true, QStringLiteral("core"), 1);
    EXPECT_TRUE(controller.selectAll.value(QStringLiteral("core")));
    // Looks the box up afresh on each call and so holds no pointer to a widget that may be
    // replaced. An empty result means that no visible box belongs to core, which the collapse step
    // below relies on.
    auto selectAllText = [&] {
        for (auto* box : picker->findChildren<QCheckBox*>(QStringLiteral("selectAll")))
            if (box->isVisibleTo(picker) && box->parentWidget()->property("layerKey") == QStringLiteral("core"))
                return box->text();
        return QString();
    };
    ASSERT_TRUE(waitUntil([&] { return selectAllText() == QStringLiteral("取消全选"); }));
    controller.checkChange(true, QStringLiteral("core"), 0);
    ASSERT_TRUE(waitUntil([&] { return selectAllText() == QStringLiteral("全选"); }));
    // Only entry 1 is selected at this point, so a partly selected layer is completed, not
    // cleared.
    controller.selecAllCheckChange(QStringLiteral("core"));
    EXPECT_EQ(controller.kgData["core"][0]["select"], 1);
    EXPECT_EQ(controller.kgData["core"][1]["select"], 1);

    controller.changeKgDataOpenStatus(QStringLiteral("core"));
    ASSERT_TRUE(waitUntil([&] { return selectAllText().isEmpty(); }));
    EXPECT_EQ(controller.kgData["core"][0]["select"], 1); // kept while collapsed
    delete picker;

    // Reopening keeps the collapse and clears the selection.
    kgSelectMdPage* again = openPicker();
    EXPECT_FALSE(again->controller().isOpen(QStringLiteral("core")));
    EXPECT_EQ(again->controller().kgData["core"][0]["select"], 0);
    delete again;
}

TEST_F(KnowledgePickerTest, HandsTheSelectionOverInLayerOrderOrAsksForOne)
{
    // The form has to exist with an item at index 0 before the hand-over, because getSelectData(0)
    // writes into that item. The registry owns the form; the test keeps just a pointer.
    auto* form = Registry::instance().put(std::make_unique<StartPointController>());
    form->bg().addBgItem();
    kgSelectMdPage* picker = openPicker(0);
    kgSelectController& controller = picker->controller();
    EXPECT_FALSE(controller.getSelectData(0));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("至少选择一个"));

    // Selected as support 0, core 1, core 0, but expected as core 0, core 1, support 0: the order
    // of layers and entries counts, not the order of the clicks.
    controller.checkChange(true, QStringLiteral("support"), 0);
    controller.checkChange(true, QStringLiteral("core"), 1);
    controller.checkChange(true, QStringLiteral("core"), 0);
    EXPECT_TRUE(controller.getSelectData(0));
    const Json& files = form->bg().item(0)["files"];
    ASSERT_EQ(files.size(), 3u);
    EXPECT_EQ(files[0]["name"], "项目建设目标.docx");
    EXPECT_EQ(files[1]["name"], "能耗政策摘要.pdf");
    EXPECT_EQ(files[2]["name"], "行业标准规范.md");
    // Comparing the whole object also proves that picker-only keys such as "select" are not handed
    // over. The expected "file" falls back to null if the entry has none.
    const Json& layer = controller.kgData["core"][0];
    EXPECT_EQ(files[0],
        (Json{{"file", layer.value("file", Json())}, {"name", "项目建设目标.docx"}, {"content", layer["content"]},
            {"size", 8200}, {"status", "success"}}));
    delete picker;
}
