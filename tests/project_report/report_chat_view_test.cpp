// The report chat pane on the report page: the header's two forms, the cover while writing, the
// cards' actions (add to the body, copy, regenerate, branch arrows, expert columns), the knowledge
// additions and drawer, and the code tiles with the preview pane and its back arrow.
#include "report_chat_fixture.h"

#include "components/chat/answer_body.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat/sandbox2.h"
#include "components/chat/selection_tool_bar.h"
#include "components/file_write/chat/chat_view.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/markdown_editor/markdown_controller.h"
#include "pages/project_report/report_tree.h"

#include "in_sight.h"
#include "requests_sent.h"

#include <QBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollArea>

namespace {

QPushButton* buttonIn(QWidget* parent, const QString& text)
{
    for (auto* button : parent->findChildren<QPushButton*>())
        if (button->text() == text || button->text().endsWith(text))
            return button;
    return nullptr;
}

} // namespace

class ReportChatView : public ReportChatTest {
protected:
    // The page with its chat, the chapter "1.1 项目背景" selected and its conversation loaded.
    filewrite::ChatView& openView()
    {
        openPage();
        view = page->chatPane()->findChild<filewrite::ChatView*>();
        EXPECT_NE(view, nullptr);
        chat = view->controller();
        // The chapter's id is read right after the click, while its messages come from the server
        // and are waited for below.
        logic->nodeClick(shared(QStringLiteral("1.1 项目背景")));
        chapter = chat->reportTask.id;
        // Two messages mean the conversation is loaded: the answer sits at index 1, which is why
        // the tests work on card(1) and message(1).
        EXPECT_TRUE(testing_support::waitUntil([this] { return chat->engine().messages().size() == 2; }));
        EXPECT_TRUE(testing_support::waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        // Drops the requests made while opening, so that received(path, 1) and index 0 in a test
        // refer to what the test itself caused.
        server.clearRequests();
        return *view;
    }

    // Looks the card up on every call instead of keeping it, because a rebuild of the list may
    // replace it. It needs openView() first, which sets view.
    MessageCard* card(int index) const { return view->messageList()->card(index); }

    // A QPointer turns null when the view is deleted, so the fixture neither owns the view nor
    // keeps a stale address.
    QPointer<filewrite::ChatView> view;
    // The server's id of the selected chapter, from which the expected request bodies are built.
    QString chapter;
};

TEST_F(ReportChatView, TheHeaderNarrowsAt600AndTheCoverBlocksWhileWriting)
{
    openView();
    EXPECT_TRUE(view->chapterButton()->text().startsWith(QStringLiteral("1.1 项目背景")));
    // The two widths sit on either side of the limit: 600 still gives the narrow, stacked header
    // and 601 the wide one. The flag for the trailing slash also picks the expected font size,
    // 18px when wide and 12px when narrow.
    for (const auto& [width, suffix, direction] :
        {std::tuple{600.0, false, QBoxLayout::TopToBottom}, std::tuple{601.0, true, QBoxLayout::LeftToRight}}) {
        SCOPED_TRACE(width);
        logic->widths.right = width;
        // The width was written straight into the logic, so this update is what makes the view
        // look at it again.
        logic->update({QStringLiteral("rightView")});
        EXPECT_EQ(view->title()->text().endsWith(QLatin1Char('/')), suffix);
        EXPECT_TRUE(view->title()->styleSheet().contains(suffix ? QStringLiteral("18px") : QStringLiteral("12px")));
        EXPECT_EQ(static_cast<QBoxLayout*>(view->title()->parentWidget()->layout())->direction(), direction);
    }
    EXPECT_FALSE(view->cover()->isVisible());
    logic->isAutoWriting = true;
    // Selecting another chapter during automatic writing has to raise the cover without loading
    // that chapter's conversation.
    logic->nodeClick(shared(QStringLiteral("2.2 政策环境")));
    EXPECT_TRUE(view->cover()->isVisible());
    // Outstanding requests are settled first. Without this the empty list below could merely mean
    // that a request had not arrived yet.
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(server.requestsTo(QStringLiteral("/im-p/api/v1/project/report_chat/list")).isEmpty());
    logic->isAutoWriting = false;
    logic->update({QStringLiteral("rightView")});
    EXPECT_FALSE(view->cover()->isVisible());
}

TEST_F(ReportChatView, CardsAddToTheBodyCopyRegenerateAndSwitchBranches)
{
    openView();
    MessageCard* answer = card(1);
    ASSERT_NE(answer, nullptr);
    // The answer shows its branch place among its parent's two answers.
    auto* place = answer->findChild<QLabel*>(QStringLiteral("branchLabel"));
    ASSERT_NE(place, nullptr);
    EXPECT_EQ(place->text(), QStringLiteral("2/2"));
    ASSERT_NE(buttonIn(answer, QStringLiteral("重新生成")), nullptr); // an empty expert list

    buttonIn(answer, QStringLiteral("添加到正文"))->click();
    EXPECT_EQ(toast(), QStringLiteral("添加成功"));
    EXPECT_TRUE(logic->editorController->getMarkdown().contains(QStringLiteral("本章分三部分")));
    buttonIn(card(1), QStringLiteral("复制"))->click();
    EXPECT_EQ(toast(), QStringLiteral("已复制到剪贴板"));

    auto* back = card(1)->findChild<QPushButton*>(QStringLiteral("branchBack"));
    // The shown answer is the second of two, so there is one to go back to and the arrow must be
    // enabled.
    ASSERT_TRUE(back && back->isEnabled());
    back->click();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/report_chat/switch"), 1));
    // The path names the messages down to the wanted answer, joined by underscores and starting at
    // 0. For a chapter with the id 12 it would be 0_120001_120002.
    EXPECT_EQ(
        Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/report_chat/switch"))[0].body.toStdString()),
        (Json{{"report_task_id", chapter.toStdString()},
            {"path", "0_" + chapter.toStdString() + "0001_" + chapter.toStdString() + "0002"}}));
    ASSERT_TRUE(testing_support::waitUntil([&] { return text(1) == QStringLiteral("本章介绍园区概况与能耗现状。"); }));
    // The card and its label are tested for null on every poll, since the check can run at a
    // moment when the list has no such card or label.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return card(1) && card(1)->findChild<QLabel*>(QStringLiteral("branchLabel"))
            && card(1)->findChild<QLabel*>(QStringLiteral("branchLabel"))->text() == QStringLiteral("1/2");
    }));

    // An answer without an expert list offers no regeneration; "添加到正文" hands the text only.
    Json bare = message(1);
    // Removing the key is not the same as the empty list seen at the start of this test: with an
    // empty list the button is offered, without the key it is not.
    bare.erase("expert_info");
    bare["content"]["think"] = "推理过程";
    // The engine is changed behind the view's back, so the list has to be rebuilt before the cards
    // are looked at.
    chat->engine().setMessages({message(0), bare});
    view->messageList()->rebuild();
    EXPECT_EQ(buttonIn(card(1), QStringLiteral("重新生成")), nullptr);
}

// In the page's 420-pixel pane the last answer's actions, the composer and its hint are seen
// whole, with the button set folded and open.
TEST_F(ReportChatView, ThePaneShowsTheCardActionsAndTheComposerWhole)
{
    using testing_support::describeIn;
    openView();
    // The checks below are about this narrow pane. If the page opened with another width they
    // would prove something else, so the test stops here.
    ASSERT_EQ(view->width(), 420);
    auto* actions = card(1)->findChild<QWidget*>(QStringLiteral("actionBar"));
    ASSERT_TRUE(actions && actions->isVisible());
    // Two separate conditions: the button lies within the pane from left to right, and its own
    // text is not cut off inside it.
    for (auto* button : actions->findChildren<QAbstractButton*>()) {
        EXPECT_TRUE(testing_support::wholeAcross(button, view)) << describeIn(button, view).toStdString();
        EXPECT_TRUE(testing_support::textFits(button)) << describeIn(button, view).toStdString();
    }
    ComposerBox* composer = view->composer();
    EXPECT_TRUE(testing_support::placeholderFits(composer->field())) << composer->field()->viewport()->width();
    for (const bool open : {false, true}) {
        SCOPED_TRACE(open);
        // The button flips the set, so it is clicked just when the present state differs from the
        // wanted one. The loop therefore works whether the composer starts folded or open.
        if (composer->buttonSetShown() != open)
            buttonIn(composer, QStringLiteral("»"))->click();
        // Positions are measured next, and they are out of date until the layouts have run after
        // the fold changed.
        testing_support::settleLayouts();
        EXPECT_TRUE(testing_support::wholeInSight(composer, view)) << describeIn(composer, view).toStdString();
        // Direct children are enough to show that a row is not cut off. Hidden ones are passed
        // over because they take no place in the composer.
        for (auto* part : composer->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
            if (part->isVisible()) {
                EXPECT_TRUE(testing_support::wholeInSight(part, view)) << describeIn(part, view).toStdString();
            }
        }
    }
}

TEST_F(ReportChatView, SeveralExpertsAnswerInThreeColumns)
{
    openView();
    Json several = message(1);
    // The served answer becomes one by several experts through answer_type 2 and the list in
    // content.expert_msgs. Its other fields stay as the server sent them.
    several["answer_type"] = 2;
    Json columns = Json::array();
    // Four names are one more than the three accents, so the last pane shows that the colours
    // wrap: index 3 gives 3 % 3 = 0.
    for (const char* name : {"能源专家", "政策专家", "财务专家", "第四位"})
        columns.push_back(Json{{"name", name}, {"status", 1}, {"content", std::string(name) + "的意见"}});
    several["content"]["expert_msgs"] = columns;
    chat->engine().setMessages({message(0), several});
    view->messageList()->rebuild();
    const QStringList accents = chat_card::kExpertColors;
    for (int i = 0; i < 4; ++i) {
        auto* pane = card(1)->findChild<QWidget*>(QStringLiteral("expertPane%1").arg(i));
        ASSERT_NE(pane, nullptr);
        EXPECT_TRUE(pane->styleSheet().contains(accents[i % 3])); // the fourth takes the first accent again
        EXPECT_EQ(pane->findChildren<QScrollArea*>().size(), 1);
    }

    // In the 420-pixel pane the panes keep their minimum width, one to a row, inside the pane.
    testing_support::settleLayouts();
    QList<QRect> placed;
    for (int i = 0; i < 4; ++i) {
        auto* pane = card(1)->findChild<QWidget*>(QStringLiteral("expertPane%1").arg(i));
        const QRect rect = testing_support::rectIn(pane, view);
        EXPECT_GE(rect.width(), chat_card::kExpertPaneMinWidth) << i;
        EXPECT_TRUE(testing_support::wholeAcross(pane, view)) << testing_support::describeIn(pane, view).toStdString();
        // Each pane is compared with all those placed before it, so two panes in one row would
        // fail. QRect::bottom() is top + height - 1: a pane at 0 with height 100 ends at 99, and
        // the next may start at 100.
        for (const QRect& above : placed) {
            EXPECT_GE(rect.top(), above.bottom()) << i;
        }
        placed << rect;
    }
}

TEST_F(ReportChatView, KnowledgeAdditionsAndTheDrawer)
{
    openView();
    ASSERT_NE(buttonIn(card(1), QStringLiteral("添加知识库")), nullptr);
    // Nine characters, one more than the file name takes. The name expected below is the first
    // eight plus ".txt", while the content keeps all nine.
    chat->engine().setContentText(1, QStringLiteral("甲乙丙丁戊己庚辛壬"));
    view->messageList()->rebuild();
    buttonIn(card(1), QStringLiteral("添加知识库"))->click();
    LayerDialog* dialog = nullptr;
    // The assignment inside the condition keeps the dialog that ended the wait, so it need not be
    // searched for again.
    ASSERT_TRUE(testing_support::waitUntil([&] { return (dialog = host.findChild<LayerDialog*>()) != nullptr; }));
    // Index 2 is the third choice, which the request below carries as level 3.
    dialog->findChildren<QRadioButton*>().at(2)->click();
    // The signal is emitted directly with the level the dialog now reports, so the test does not
    // depend on the dialog's confirm button.
    emit dialog->confirmed(dialog->level());
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/pkg/create"), 1));
    EXPECT_EQ(Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/pkg/create"))[0].body.toStdString()),
        (Json{{"project_id", "p-1"}, {"name", "甲乙丙丁戊己庚辛.txt"}, {"content", "甲乙丙丁戊己庚辛壬"}, {"type", 4},
            {"level", 3}, {"active", 0}}));
    ASSERT_TRUE(testing_support::waitUntil([] { return toast() == QStringLiteral("添加成功"); }));

    // The toolbar's "添加资料库" posts the selection as an IM text message.
    chat->selectTextChange(QStringLiteral("选中的一段"));
    chat->changePosition(QPointF(900, 300));
    ASSERT_TRUE(view->toolBar()->isVisible());
    // The expected place takes the left and centre widths and a further 160 from the pointer's x,
    // and 70 from its y, so 300 becomes 230.
    EXPECT_EQ(view->toolBar()->pos(), QPoint(int(900 - chat->leftWidth - chat->centerWidth - 160), 230));
    ASSERT_NE(buttonIn(view->toolBar(), QStringLiteral("添加到正文")), nullptr);
    buttonIn(view->toolBar(), QStringLiteral("添加资料库"))->click();
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/kg/create"), 1));
    const Json material
        = Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/kg/create"))[0].body.toStdString());
    EXPECT_EQ(material["project_id"], "p-1");
    EXPECT_EQ(material["type"], "101");
    // The content wraps the selection in a message, so the test looks for the selected text inside
    // it instead of comparing the whole string.
    EXPECT_NE(material["content"].get<std::string>().find("选中的一段"), std::string::npos);

    // The drawer holds the project's knowledge panel, whose changes reload the usage figures.
    server.clearRequests();
    buttonIn(view, QStringLiteral("AI知识库 ⓘ"))->click();
    // The drawer does not exist until it is opened, so the pointer itself tells whether it is
    // there.
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->drawer() != nullptr; }));
    EXPECT_NE(buttonIn(view->drawer(), QStringLiteral("×")), nullptr);
    bool titled = false;
    for (auto* label : view->drawer()->findChildren<QLabel*>())
        titled |= label->text() == QStringLiteral("项目知识库");
    EXPECT_TRUE(titled);
    EXPECT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/statistics"), 1));

    // The panel's menu acts on its Chinese entries: "添加内容" asks for the layer.
    auto* knowledge = view->drawer()->findChild<KgCom*>();
    ASSERT_NE(knowledge, nullptr);
    // The menu's handler is called with the entry's text, without opening the menu. The text is
    // what the handler chooses by, so it must match the entry exactly.
    kg_dialogs::menuChange(knowledge->state(), QStringLiteral("添加内容"));
    EXPECT_TRUE(testing_support::waitUntil([&] { return host.findChild<LayerDialog*>() != nullptr; }));
}

TEST_F(ReportChatView, CodeTilesOpenThePreviewWhoseBackArrowOpensTheDrawer)
{
    openView();
    // Two fenced blocks, one svg and one text, show that the language decides whether a block
    // becomes a tile.
    chat->engine().setContentText(1, QStringLiteral("图：\n\n```svg\n<svg/>\n```\n\n```text\n纯文本\n```\n"));
    view->messageList()->rebuild();
    auto* body = card(1)->findChild<AnswerBody*>();
    ASSERT_NE(body, nullptr);
    EXPECT_TRUE(body->toPlainText().contains(QStringLiteral("svg 代码实现")));
    EXPECT_TRUE(body->toPlainText().contains(QStringLiteral("点击查看片段")));
    ASSERT_EQ(body->codes().size(), 1u); // a text block is a plain box
    // Nothing has been tapped yet: rebuilding the list is enough for the preview to know the
    // block's language.
    EXPECT_EQ(chat->preview().sandboxData["type"], "language-svg");

    // The tap is handed to the body's host directly, so no click position inside the text has to
    // be worked out.
    body->host()->codeCardTapped(body->codes()[0]);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/cache_code"), 1));
    // The posted code is the inside of the block, without the fences, the language or the line
    // break before the closing fence.
    EXPECT_EQ(Json::parse(server.requestsTo(QStringLiteral("/im-p/api/v1/project/p/cache_code"))[0].body.toStdString()),
        (Json{{"code", "<svg/>"}}));
    // The address is compared up to "uuid=" because the value after it is not fixed by the test.
    ASSERT_TRUE(testing_support::waitUntil([&] {
        return chat->preview().previewUrl.startsWith(server.baseUrl().toString() + "/im-p/api/v1/home/svg?uuid=");
    }));
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->sandbox() != nullptr; }));
    auto* back = view->sandbox()->findChild<QPushButton*>(QStringLiteral("sandboxBack"));
    ASSERT_TRUE(back && back->isVisible());
    back->click();
    // Both conditions belong to one wait, so it ends when the drawer has taken the preview's place
    // and not while just one of the two has changed.
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->drawer() != nullptr && view->sandbox() == nullptr; }));
    EXPECT_FALSE(chat->preview().showSandbox);
}

// At every window width the chat keeps its least width with its composer whole: the editor, then
// the outline give way, the last answer's actions stay whole, and an open preview lies beside the
// conversation where the page has the room, else over the whole chat with its back arrow in sight.
TEST_F(ReportChatView, TheChatKeepsItsLeastWidthAtEveryWindowWidthWithThePreviewOpenOrClosed)
{
    using testing_support::describeIn;
    openView();
    const int least = int(PaneWidths::kLeastChat);
    // The flag says which state is expected. The lambda does not open or close the preview, so the
    // caller must have brought the page into that state.
    const auto check = [&](bool previewOpen) {
        for (const int windowWidth : {420, 600, 800, 1024, 1200, 1600}) {
            SCOPED_TRACE(testing::Message() << windowWidth << (previewOpen ? " preview open" : " preview closed"));
            host.resize(windowWidth, 800);
            testing_support::settleLayouts();
            testing_support::settleLayouts();
            const QWidget* pane = page->chatPane();
            // The least width gives way where the window cannot hold it: the floor is the smaller
            // of it and the window less the two handles. The composer's floor below follows the
            // pane in the same manner, less the inset on both sides.
            EXPECT_GE(pane->width(), std::min(least, windowWidth - 2 * ReportHandle::kWidth));
            ComposerBox* composer = view->composer();
            EXPECT_GE(composer->width(), std::min(least, pane->width()) - 2 * panel_layout::kColumnInset)
                << describeIn(composer, view).toStdString();
            EXPECT_TRUE(testing_support::wholeAcross(composer, view)) << describeIn(composer, view).toStdString();
            // The last answer's actions keep their texts whole (the bar scrolls where it is short).
            auto* actions = card(1)->findChild<QWidget*>(QStringLiteral("actionBar"));
            ASSERT_TRUE(actions && actions->isVisible());
            for (auto* button : actions->findChildren<QAbstractButton*>())
                EXPECT_TRUE(testing_support::textFits(button)) << describeIn(button, view).toStdString();
            Sandbox2* sandbox = view->sandbox();
            ASSERT_EQ(sandbox != nullptr, previewOpen);
            if (!previewOpen)
                continue;
            const QRect preview = testing_support::rectIn(sandbox, view);
            const QRect input = testing_support::rectIn(composer, view);
            // Of the widths tried, 420 and 600 take the covering form and those from 800 up the
            // one beside the conversation. QRect::right() is left + width - 1, so a composer
            // ending at 399 and a preview starting at 400 pass.
            if (windowWidth >= 800) // beside the conversation
                EXPECT_LE(input.right(), preview.left()) << describeIn(sandbox, view).toStdString();
            else // over the whole chat, with its way back
                EXPECT_EQ(preview.width(), view->width());
            auto* back = sandbox->findChild<QPushButton*>(QStringLiteral("sandboxBack"));
            ASSERT_NE(back, nullptr);
            EXPECT_TRUE(back->isVisible() && testing_support::wholeInSight(back, view));
        }
    };
    // The closed state is checked first because the preview, once opened below, stays open to the
    // end of the test.
    check(false);
    chat->engine().setContentText(1, QStringLiteral("图：\n\n```svg\n<svg/>\n```\n"));
    view->messageList()->rebuild();
    auto* body = card(1)->findChild<AnswerBody*>();
    ASSERT_NE(body, nullptr);
    body->host()->codeCardTapped(body->codes()[0]);
    // Waiting for the widget alone is not enough: sandboxRight has to reach 0 as well, or the
    // positions would be measured while the preview is still off its final place.
    ASSERT_TRUE(testing_support::waitUntil([&] { return view->sandbox() && chat->preview().sandboxRight == 0; }));
    check(true);
}
