// The external-information panel's view on its controller: the header's delete menu, the cards'
// action bars, regeneration and branch arrows, editing a question, the selection toolbar with its
// place and buttons, the input area with its chips, and the preview pane a reply opens.
#include "eic_chat_fixture.h"

#include "components/chat/answer_body.h"
#include "components/chat/attachment_chip.h"
#include "components/chat/code_card.h"
#include "components/chat/composer_box.h"
#include "components/chat/composer_field.h"
#include "components/chat/layer_dialog.h"
#include "components/chat/message_card.h"
#include "components/chat/message_list.h"
#include "components/chat/panel_layout.h"
#include "components/chat/selection_tool_bar.h"
#include "components/eic/chat/eic_chat_view.h"
#include "utils/event_bus.h"
#include "utils/socket/websocket_client.h"

#include "requests_sent.h"

#include "await.h"

#include <QClipboard>
#include <QMenu>
#include <QMouseEvent>
#include <QPlainTextEdit>
#include <QTest>

namespace {

class EicPanel : public EicChat {
protected:
    void start() override
    {
        window.show();
        panel = new EICChatView(QStringLiteral("3106"), &window);
        panel->resize(1000, 760);
        panel->show();
        controller = panel->controller();
        EXPECT_TRUE(waitUntil([&] { return panel->messageList()->cardCount() == 3; }));
        EXPECT_TRUE(waitUntil([] { return Overlay::instance().kind() != Overlay::Kind::Loading; }));
        EXPECT_TRUE(testing_support::requestsAnswered()); // the page's own loads are not the test's
        server.clearRequests();
    }

    void TearDown() override
    {
        delete panel;
        WebsocketClient::resetForTests();
        EicChat::TearDown();
    }

    MessageCard* card(int index) { return panel->messageList()->card(index); }

    // The button of card `index` with `text`; nullptr when the card has none.
    QPushButton* cardButton(int index, const QString& text)
    {
        MessageCard* shown = card(index);
        for (auto* button : shown ? shown->findChildren<QPushButton*>() : QList<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }

    bool actionBarShown(int index)
    {
        auto* bar = card(index) ? card(index)->findChild<QWidget*>(QStringLiteral("actionBar")) : nullptr;
        return bar && !bar->isHidden();
    }

    QString branchLabel(int index)
    {
        auto* label = card(index) ? card(index)->findChild<QLabel*>(QStringLiteral("branchLabel")) : nullptr;
        return label ? label->text() : QString();
    }

    // Shows `messages` (a loaded list, as the engine's loads show it).
    void showMessages(const Json& messages)
    {
        std::vector<Json> loaded(messages.begin(), messages.end());
        for (Json& message : loaded)
            message["edit"] = false;
        controller->engine().setMessages(std::move(loaded));
        panel->messageList()->rebuild();
    }

    // Selects the first `length` characters of the answer at `index` and releases the button over
    // its point `at`; gives the release point in the window.
    QPoint selectAndRelease(int index, int length, QPoint at = QPoint(40, 10))
    {
        AnswerBody* body = card(index)->findChild<AnswerBody*>();
        QTextCursor cursor = body->textCursor();
        cursor.setPosition(0);
        cursor.setPosition(length, QTextCursor::KeepAnchor);
        body->setTextCursor(cursor);
        QMouseEvent up(QEvent::MouseButtonRelease, QPointF(at), body->viewport()->mapToGlobal(QPointF(at)),
            Qt::LeftButton, Qt::NoButton, Qt::NoModifier);
        QApplication::sendEvent(body->viewport(), &up);
        return body->viewport()->mapTo(panel->window(), at);
    }

    void clickToolBar(const QString& text)
    {
        for (auto* button : panel->toolBar()->findChildren<QPushButton*>())
            if (button->text() == text)
                button->click();
    }

    QList<Json> bodies(const QString& path)
    {
        QList<Json> sent;
        for (const auto& request : server.requestsTo(path))
            sent << Json::parse(request.body.toStdString());
        return sent;
    }

    QPointer<EICChatView> panel;
};

} // namespace

TEST_F(EicPanel, TheHeaderMenuDeletesOnlyAfterTheQuestion)
{
    EXPECT_EQ(panel->chip()->text(), QStringLiteral("外部信息收集 ⌄"));
    const auto chooseDelete = [&] {
        panel->chip()->click();
        QMenu* menu = nullptr;
        EXPECT_TRUE(waitUntil([&] { return (menu = qobject_cast<QMenu*>(QApplication::activePopupWidget())); }));
        ASSERT_EQ(menu->actions().size(), 1);
        EXPECT_EQ(menu->actions().at(0)->text(), QStringLiteral("删除当前对话信息"));
        menu->actions().at(0)->trigger();
    };
    chooseDelete();
    ASSERT_TRUE(waitUntil([&] {
        for (auto* label : window.findChildren<QLabel*>())
            if (label->isVisible() && label->text() == QStringLiteral("确定要删除该会话信息？"))
                return true;
        return false;
    }));
    confirmButton(false)->click();
    testing_support::deliverQueued();
    EXPECT_EQ(testing_support::requestsOnTheirWay(), 0);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete); // the closed dialog
    EXPECT_TRUE(server.requestsTo(QString::fromLatin1(kEicDelete)).isEmpty());
    EXPECT_EQ(controller->engine().messages().size(), 3);

    server.answer("POST", QString::fromLatin1(kEicDelete), devserver::Reply::envelope(std::nullopt));
    chooseDelete();
    confirmButton(true)->click();
    ASSERT_TRUE(received(QString::fromLatin1(kEicDelete), 1));
    EXPECT_TRUE(received(QString::fromLatin1(kEicLog), 1));
    EXPECT_TRUE(waitUntil([&] { return window.findChild<ConfirmDialog*>() == nullptr; }));
}

TEST_F(EicPanel, ActionBarsRegenerationAndBranchArrows)
{
    // Not answering: the last card shows its bar without hovering, the others only while hovered.
    EXPECT_TRUE(actionBarShown(2));
    EXPECT_FALSE(actionBarShown(1));
    EXPECT_NE(cardButton(2, QStringLiteral("重新生成")), nullptr);
    // The pointer entering a card shows its bar in place: a card built again under the pointer
    // would lose the click that came with the move (pressed before the hover was handled).
    const QPointer<MessageCard> hovered = card(1);
    emit hovered->hoverChanged(1, true);
    QPushButton* edit = cardButton(1, QStringLiteral("编辑"));
    ASSERT_NE(edit, nullptr);
    QTest::mousePress(edit, Qt::LeftButton);
    testing_support::deliverQueued();
    EXPECT_EQ(card(1), hovered);
    EXPECT_TRUE(actionBarShown(1));
    QTest::mouseRelease(edit, Qt::LeftButton);
    ASSERT_TRUE(waitUntil([&] { return controller->engine().messages().at(1).value("edit", false); }));
    controller->engine().changeEdit(1, false);
    EXPECT_EQ(branchLabel(0), QString()); // the first message never has arrows
    EXPECT_EQ(branchLabel(2), QStringLiteral("1/2"));
    EXPECT_FALSE(card(2)->findChild<QPushButton*>(QStringLiteral("branchBack"))->isEnabled());

    Json branch = eicLog();
    branch[2] = eicMessage("assistant", "300005", "300001_300002_300005", "答二");
    branch[2]["noRemake"] = true;
    server.answer("POST", QString::fromLatin1(kEicSwitch), devserver::Reply::envelope(branch));
    card(2)->findChild<QPushButton*>(QStringLiteral("branchForward"))->click();
    ASSERT_TRUE(received(QString::fromLatin1(kEicSwitch), 1));
    EXPECT_EQ(bodies(QString::fromLatin1(kEicSwitch)).first()["path"], "300001_300002_300005");
    ASSERT_TRUE(waitUntil([&] { return branchLabel(2) == QStringLiteral("2/2"); }));
    EXPECT_FALSE(card(2)->findChild<QPushButton*>(QStringLiteral("branchForward"))->isEnabled());
    EXPECT_EQ(cardButton(2, QStringLiteral("重新生成")), nullptr);

    // An answer not among its siblings has no arrows; a question among none shows "0/2" and
    // leads to the first sibling.
    Json strangers = eicLog();
    strangers[0]["level_ids"] = "300010_300011";
    strangers[2]["id"] = "300009";
    showMessages(strangers);
    EXPECT_EQ(branchLabel(2), QString());
    EXPECT_EQ(branchLabel(1), QStringLiteral("0/2"));
    server.clearRequests();
    card(1)->findChild<QPushButton*>(QStringLiteral("branchForward"))->click();
    ASSERT_TRUE(received(QString::fromLatin1(kEicSwitch), 1));
    EXPECT_EQ(bodies(QString::fromLatin1(kEicSwitch)).first()["path"], "300001_300010");
    ASSERT_TRUE(waitUntil([&] { return eicText(contentAt()["content"]) == QStringLiteral("答二"); }));

    // While an answer runs no card shows its bar, not even under the pointer.
    showMessages(eicLog());
    server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath),
        devserver::Reply::stream({devserver::streamEvent({{"event", "think"}, {"data", "想"}})}).withKeepOpen());
    controller->engine().input = QStringLiteral("问二");
    await(controller->engine().sendMsg(SendMode::Normal));
    emit card(2)->hoverChanged(2, true);
    ASSERT_TRUE(waitUntil([&] { return panel->messageList()->cardCount() == 5; }));
    testing_support::deliverQueued();
    for (int i = 0; i < 5; ++i)
        EXPECT_FALSE(actionBarShown(i)) << i;
    controller->engine().abortReply();
}

TEST_F(EicPanel, EditingAQuestionCancelsBackOrResendsItAsABranch)
{
    cardButton(1, QStringLiteral("编辑"))->click();
    auto* editor = [&] {
        QPlainTextEdit* found = nullptr;
        return waitUntil(
                   [&] { return (found = card(1)->findChild<QPlainTextEdit*>(QStringLiteral("questionEditor"))); })
            ? found
            : nullptr;
    }();
    ASSERT_NE(editor, nullptr);
    EXPECT_EQ(editor->toPlainText(), QStringLiteral("问一"));
    editor->setPlainText(QStringLiteral("随手改的"));
    cardButton(1, QStringLiteral("取消"))->click();
    ASSERT_TRUE(waitUntil([&] { return card(1)->findChild<QLabel*>(QStringLiteral("questionText")) != nullptr; }));
    EXPECT_EQ(card(1)->findChild<QLabel*>(QStringLiteral("questionText"))->text(), QStringLiteral("问一"));

    cardButton(1, QStringLiteral("编辑"))->click();
    ASSERT_TRUE(waitUntil([&] { return card(1)->findChild<QPlainTextEdit*>(QStringLiteral("questionEditor")); }));
    card(1)->findChild<QPlainTextEdit*>(QStringLiteral("questionEditor"))->setPlainText(QStringLiteral("改过的问一"));
    cardButton(1, QStringLiteral("保存"))->click();
    ASSERT_TRUE(received(QString::fromLatin1(eic_chat::kStreamPath), 1)) << Overlay::instance().text().toStdString();
    EXPECT_EQ(sentBody()["inp"], "改过的问一");
    EXPECT_EQ(sentBody()["pid"], "300001");
    waitForEnd();
}

TEST_F(EicPanel, TheSelectionToolBarSitsAboveLeftOfThePointerAndActs)
{
    WebsocketClient::resetForTests(); // connected to this test's server
    WebsocketClient::instance();
    ASSERT_TRUE(waitUntil([] { return WebsocketClient::instance().isOpen(); }));
    const QPoint released = selectAndRelease(2, 2);
    EXPECT_EQ(panel->selectText(), QStringLiteral("答一"));
    ASSERT_TRUE(panel->toolBar()->isVisible());
    EXPECT_EQ(panel->toolBar()->mapTo(panel->window(), QPoint(0, 0)), released - QPoint(160, 30));

    clickToolBar(QStringLiteral("复制"));
    EXPECT_FALSE(panel->toolBar()->isVisible());
    EXPECT_EQ(QApplication::clipboard()->text(), QStringLiteral("答一"));
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("已复制到剪贴板"));

    selectAndRelease(2, 2);
    clickToolBar(QStringLiteral("添加资料库"));
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/kg/create"), 1));
    const Json library = bodies(QStringLiteral("/im-p/api/v1/project/kg/create")).first();
    EXPECT_EQ(library["type"], "101");
    EXPECT_EQ(Json::parse(library["content"].get<std::string>())["textElem"]["content"], "答一");

    // "添加知识库": the layer question, then the text at the chosen layer and the usage again.
    selectAndRelease(2, 2);
    clickToolBar(QStringLiteral("添加知识库"));
    LayerDialog* layers = nullptr;
    ASSERT_TRUE(waitUntil([&] { return (layers = window.findChild<LayerDialog*>()) != nullptr; }));
    bool titled = false;
    for (auto* label : layers->findChildren<QLabel*>())
        titled = titled || label->text() == QStringLiteral("请选择添加到的层级");
    EXPECT_TRUE(titled);
    emit layers->confirmed(2);
    ASSERT_TRUE(received(QStringLiteral("/im-p/api/v1/project/pkg/create"), 1));
    EXPECT_EQ(bodies(QStringLiteral("/im-p/api/v1/project/pkg/create")).first(),
        (Json{{"project_id", "3106"}, {"name", "答一.txt"}, {"content", "答一"}, {"type", 4}, {"level", 2},
            {"active", 0}}));
    EXPECT_TRUE(received(QStringLiteral("/im-p/api/v1/project/p/statistics"), 1));
}

TEST_F(EicPanel, TheInputAreaSendsWithTextAndFollowsItsChips)
{
    ComposerBox* composer = panel->composer();
    ComposerField* field = composer->field();
    EXPECT_EQ(field->placeholderText(), QStringLiteral("请输入"));
    EXPECT_TRUE(composer->sendButton()->isHidden());
    field->setPlainText(QStringLiteral("   "));
    EXPECT_TRUE(composer->sendButton()->isHidden());
    QTest::keyClick(field, Qt::Key_Return);
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("请输入内容..."));
    EXPECT_TRUE(field->toPlainText().isEmpty());

    // A chip that the server has not processed yet is veiled until "onAnyInput" reports it.
    controller->engine().inputFiles
        = Json::array({Json{{"name", "政策.pdf"}, {"ext", "pdf"}, {"status", "start"}, {"thread_id", 7}}});
    controller->update();
    auto* strip = panel->findChild<AttachmentStrip*>();
    ASSERT_TRUE(waitUntil([&] { return strip->chipCount() == 1; }));
    EXPECT_EQ(strip->chip(0)->veil(), QStringLiteral("start"));
    eventBus().fire(BusModel{QStringLiteral("onAnyInput"),
        QStringLiteral(R"({"status":"success","data":{"thread_id":7,"content":"摘要"}})")});
    ASSERT_TRUE(waitUntil([&] { return strip->chipCount() == 1 && strip->chip(0)->veil().isEmpty(); }));

    field->setPlainText(QStringLiteral("收集政策"));
    EXPECT_FALSE(composer->sendButton()->isHidden());
    QTest::keyClick(field, Qt::Key_Return);
    ASSERT_TRUE(received(QString::fromLatin1(eic_chat::kStreamPath), 1));
    EXPECT_EQ(sentBody()["inp"], "收集政策");
    EXPECT_EQ(Json::parse(sentBody()["ex"].get<std::string>()).size(), 1u);
    waitForEnd();
    EXPECT_TRUE(field->toPlainText().isEmpty());
    EXPECT_TRUE(waitUntil([&] { return strip->chipCount() == 0; }));

    // Picking a file without the application socket warns first.
    WebsocketClient& socket = WebsocketClient::instance();
    server.stop();
    ASSERT_TRUE(waitUntil([&] { return !socket.isConnected(); }));
    controller->attachments().pickFile = [] { return QString(); };
    await(controller->attachments().onPickFile());
    EXPECT_EQ(Overlay::instance().text(), QStringLiteral("sockect未连接，请检查网络"));
}

// A reply with code opens the pane where it fits beside the conversation; in a panel too narrow
// for both, the pane would cover the reply: it stays closed until a card is tapped.
TEST_F(EicPanel, AReplyOpensThePaneOnlyWhereTheConversationStaysInView)
{
    const Json code{{"content", "```python\nprint(1)\n```"}, {"type", "code"}};
    const auto ask = [&](const QString& question, const char* id) {
        const QByteArray answer = devserver::streamEvent({{"event", "message"}, {"role", "assistant"}, {"id", id},
                                      {"path", std::string("300001_") + id}, {"data", code}})
            + devserver::streamEvent({{"event", "end"}, {"data", code}});
        server.answer("POST", QString::fromLatin1(eic_chat::kStreamPath), devserver::Reply::stream({answer}));
        controller->engine().input = question;
        await(controller->engine().sendMsg(SendMode::Normal));
        waitForEnd();
    };
    panel->resize(600, 760); // the material panel's width
    ask(QStringLiteral("写代码"), "300007");
    const int last = panel->messageList()->cardCount() - 1;
    ASSERT_TRUE(waitUntil([&] { return card(last) && card(last)->isVisible(); }));
    testing_support::deliverQueued();
    EXPECT_FALSE(controller->preview().showSandbox);
    EXPECT_EQ(panel->sandbox(), nullptr);
    EXPECT_EQ(controller->preview().sandboxData["content"], "print(1)"); // kept for a tap

    auto* body = card(last)->findChild<AnswerBody*>();
    ASSERT_TRUE(body && body->codes().size() == 1);
    emit body->anchorClicked(QUrl(code_card::anchor(0)));
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() && panel->sandbox()->isVisible(); }));
    EXPECT_EQ(panel->sandbox()->width(), 600); // over the conversation, by the user's choice
    controller->preview().showSandboxChange(false);

    // Wide enough for both: the reply opens the pane beside the conversation.
    panel->resize(1000, 760);
    ASSERT_TRUE(waitUntil([&] { return panel->width() == 1000; }));
    ask(QStringLiteral("再写"), "300009");
    ASSERT_TRUE(waitUntil([&] { return panel->sandbox() && panel->sandbox()->isVisible(); }));
    EXPECT_EQ(panel->sandbox()->width(), panel_layout::kPaneWidth);
}
