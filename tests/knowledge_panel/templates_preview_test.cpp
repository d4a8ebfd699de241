// Templates (saving, the list dialog with its paging, applying one) and the file preview (read
// only until "开启编辑", the blank-text check, the save request of each kind, "取消").
#include "knowledge_panel_fixture.h"

#include "components/file_write/chat/components/file_card_preview/file_card_preview.h"
#include "components/file_write/chat/components/share_model_box/share_model_box.h"
#include "components/markdown_editor/markdown_controller.h"

#include <QLabel>
#include <QPushButton>

namespace {

using devserver::Reply;
using kg_test::file;

constexpr auto kShareList = "/im-p/api/v1/project/p/kg/share/list";

// Rows with consecutive string ids, from up to from + count - 1: templateRows(11, 3) gives "11",
// "12" and "13". Only row 1 has sharer 1.
Json templateRows(int from, int count)
{
    Json rows = Json::array();
    for (int i = from; i < from + count; ++i)
        rows.push_back(Json{{"id", std::to_string(i)}, {"title", "模板" + std::to_string(i)},
            {"sharer", i == 1 ? 1 : 0}, {"create_time", "2025-02-10"}, {"user_name", "李工"}, {"sum", 1}});
    return rows;
}

TEST_F(KgPanelTest, TemplatesNeedATitleAndKeepItAsTyped)
{
    KgCom* panel = projectPanel();
    KgComState& state = *panel->state();
    server.answer("POST", "/im-p/api/v1/project/p/kg/share/add", Reply::envelope(std::nullopt));
    // Three spaces count as no title. The argument of saveToModel picks the message: 1 asks for a
    // share title, 2 for a favourite title.
    state.modelTitle = QStringLiteral("   ");
    EXPECT_FALSE(testing_support::await(state.saveToModel(1)));
    EXPECT_EQ(toast(), QStringLiteral("请输入共享标题"));
    EXPECT_FALSE(testing_support::await(state.saveToModel(2)));
    EXPECT_EQ(toast(), QStringLiteral("请输入收藏标题"));
    // The blank check does not trim what is stored: the spaces around the title must reach the
    // request unchanged.
    state.modelTitle = QStringLiteral(" 园区 ");
    EXPECT_TRUE(testing_support::await(state.saveToModel(1)));
    // Reading the first recorded request also shows that the refused share sent nothing to this
    // path; otherwise its blank title would stand here.
    EXPECT_EQ(toast(), QStringLiteral("共享成功"));
    EXPECT_EQ(server.requestsTo("/im-p/api/v1/project/p/kg/share/add")[0].json().dump(),
        R"({"project_id":"p-1","title":" 园区 ","ext":""})");
}

TEST_F(KgPanelTest, TemplateListPagesUntilAShortPageAndUseReloadsTheLayers)
{
    // Page 1 is full with the ten rows asked for and every other page holds three, which makes
    // page 2 the short one that ends the paging.
    server.route("GET", kShareList, [](const devserver::RecordedRequest& request) {
        const int page = request.query.queryItemValue("page").toInt();
        return Reply::envelope(Json{{"list", page == 1 ? templateRows(1, 10) : templateRows(11, 3)}});
    });
    server.answer("POST", "/im-p/api/v1/project/p/kg/share/use", Reply::envelope(std::nullopt));
    int used = 0;
    ShareModelBox box(QStringLiteral("p-1"), [&] { ++used; });
    // Building the box is enough to start the first load; nothing here calls getShareModelList
    // before this wait.
    ASSERT_TRUE(testing_support::waitUntil([&] { return box.shareModelList.size() == 10; }));
    const auto first = server.requestsTo(kShareList)[0].query;
    EXPECT_EQ(first.queryItemValue("project_id"), QStringLiteral("p-1"));
    EXPECT_EQ(first.queryItemValue("page"), QStringLiteral("1"));
    EXPECT_EQ(first.queryItemValue("size"), QStringLiteral("10"));
    EXPECT_EQ(box.pageType, 1);

    box.getShareModelList();
    box.getShareModelList(); // while loading: ignored
    // 10 + 3 rows. Had the second call gone through as well, its rows would be added on top and
    // the request count below would be higher.
    ASSERT_TRUE(testing_support::waitUntil([&] { return box.shareModelList.size() == 13; }));
    box.getShareModelList(); // after a short page: nothing more to ask, no load starts
    // Checked right after the call, without a wait: a load that started would have set the flag by
    // now.
    EXPECT_FALSE(box.isLoading);
    EXPECT_EQ(server.requestsTo(kShareList).size(), 2);
    EXPECT_EQ(server.requestsTo(kShareList)[1].query.queryItemValue("page"), QStringLiteral("2"));

    // An empty id means no template is chosen, which ends in a notice instead of a request.
    box.confirmUse(QString(), false);
    EXPECT_EQ(toast(), QStringLiteral("请选择分享模版"));
    EXPECT_TRUE(testing_support::await(box.useCurModel(QStringLiteral("3"))));
    EXPECT_EQ(toast(), QStringLiteral("使用成功"));
    // The box's callback runs once for the successful use; the refused confirmUse did not call it.
    EXPECT_EQ(used, 1);
    EXPECT_EQ(
        server.requestsTo("/im-p/api/v1/project/p/kg/share/use")[0].json().dump(), R"({"id":"3","project_id":"p-1"})");

    // The panel empties its layers and loads them again.
    answerLoads(Json{{"core", {file(1, 1, 1)}}});
    KgCom* panel = projectPanel();
    // The answers change only after the panel has loaded its core record, so record 5 in the third
    // layer can come from nothing but the reload.
    answerLoads(Json{{"support", {file(5, 3)}}});
    // Taken after the panel opened, so the difference at the end counts the reload alone.
    const qsizetype lists = server.requestsTo(kg_test::kListPath).size();
    panel->state()->reloadAfterTemplate();
    // The layers are emptied within the call itself, before the new answer has had a chance to
    // arrive.
    EXPECT_TRUE(panel->state()->kgData[0].empty());
    ASSERT_TRUE(testing_support::waitUntil([&] { return panel->state()->kgData[2].size() == 1; }));
    // The new answer has no core records, and the old one must not come back: a reload replaces
    // the layers instead of merging into them.
    EXPECT_TRUE(panel->state()->kgData[0].empty());
    EXPECT_EQ(server.requestsTo(kg_test::kListPath).size(), lists + 1);
}

// The preview tests need the signed-in fixture and its notices but open no panel; they build
// FileCardPreview directly from a record.
class FilePreview : public KgPanelTest {
protected:
    static constexpr auto kProjectSave = "/im-p/api/v1/project/pkg/update_name";
};

TEST_F(FilePreview, ReadOnlyUntilEditingAndBlankTextIsRefused)
{
    server.answer("POST", kProjectSave, Reply::envelope(std::nullopt));
    FileCardPreview preview(1, file(4, 1, 0, {{"content", "# 标题\n\n正文"}}), QString());
    EXPECT_TRUE(preview.editor()->readOnly());
    // The preview itself is not shown here, so isVisible would be false for every child;
    // isVisibleTo asks whether the child would show along with its parent.
    EXPECT_TRUE(preview.findChild<QPushButton*>(QStringLiteral("previewEdit"))->isVisibleTo(&preview));
    EXPECT_FALSE(preview.findChild<QLabel*>(QStringLiteral("previewEditingNote"))->isVisibleTo(&preview));
    preview.fileEditChange(true);
    EXPECT_FALSE(preview.editor()->readOnly());
    EXPECT_TRUE(preview.findChild<QLabel*>(QStringLiteral("previewEditingNote"))->isVisibleTo(&preview));

    // Spaces and a line break count as empty. The refusal comes before the request, so the save
    // path has seen nothing when it is checked below.
    EXPECT_FALSE(testing_support::await(preview.editFileContent(QStringLiteral(" \n  "))));
    EXPECT_EQ(toast(), QStringLiteral("文件内容不能为空"));
    EXPECT_TRUE(server.requestsTo(kProjectSave).isEmpty());

    // "取消" puts the stored text back.
    preview.editor()->loadMarkdown(QStringLiteral("改过的"));
    // Cancelling does two things: the editor is read only again, and the text comes from the
    // record the preview was built with, not from the changed editor.
    preview.findChild<QPushButton*>(QStringLiteral("previewCancel"))->click();
    EXPECT_TRUE(preview.editor()->readOnly());
    EXPECT_TRUE(preview.editor()->getMarkdown().contains(QStringLiteral("正文")));

    QString saved;
    QObject::connect(&preview, &FileCardPreview::saved, [&](const QString& text) { saved = text; });
    EXPECT_TRUE(testing_support::await(preview.editFileContent(QStringLiteral("新正文"))));
    // Kind 1 sends the record's id under project_p_kg_id, and as a string although the record
    // holds the number 4. The body is compared as text, so the order of its keys counts too.
    EXPECT_EQ(server.requestsTo(kProjectSave)[0].json().dump(),
        R"({"project_p_kg_id":"4","name":"f4.pdf","content":"新正文"})");
    EXPECT_EQ(saved, QStringLiteral("新正文"));
    // After a save the preview's own record carries the new text along with the signal.
    EXPECT_EQ(preview.fileMap()["content"], "新正文");
}

TEST_F(FilePreview, ExpertKindsSendTheGrantEvenWhenEmpty)
{
    // Kinds 2 and 3 share one body and differ only in the path. The record made by file() has no
    // grant, yet power_uuid must be present as an empty string.
    for (const auto& [kind, path] :
        {std::pair{2, "/im-p/api/v1/expert/kg/update"}, std::pair{3, "/im-p/api/v1/outline_expert/kg/update"}}) {
        server.answer("POST", path, Reply::envelope(std::nullopt));
        FileCardPreview preview(kind, file(4, 1), QString());
        EXPECT_TRUE(testing_support::await(preview.editFileContent(QStringLiteral("x"))));
        EXPECT_EQ(server.requestsTo(path)[0].json().dump(),
            R"({"expert_kg_id":"4","name":"f4.pdf","content":"x","power_uuid":""})");
    }
}

TEST_F(FilePreview, AFileTheUserMayNotOpenNeverShowsItsText)
{
    // With source 2 the text has to be absent from the editor's content itself; a hidden or
    // covered editor would still give it out through getMarkdown.
    FileCardPreview preview(1, file(4, 1, 0, {{"source", 2}, {"content", "机密"}}), QString());
    EXPECT_FALSE(preview.editor()->getMarkdown().contains(QStringLiteral("机密")));
}

} // namespace
