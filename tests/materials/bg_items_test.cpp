// Background items and their attachments on the demo server: routing by the uploaded address's
// extension, conversion completed by thread id (also when the completion comes first), the
// bounded transcription poll, results for removed items dropped, and the item card's veil.
#include "materials_fixture.h"

#include "pages/project_info/session_list/commpoents/project_start_point/bg_item_card.h"
#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"

#include "requests_sent.h"

#include "await.h"

#include <QLabel>
#include <QPlainTextEdit>

namespace {

const QString kConvertPath = QStringLiteral("/im-p/api/v1/project/p/model/file_to_content");
const QString kAudioTaskPath = QStringLiteral("/im-p/api/v1/project/p/model/audio_task");
const QString kAudioQueryPath = QStringLiteral("/im-p/api/v1/project/p/model/audio_query");

// Five milliseconds between queries keep the polling tests short: even the default bound of 20
// polls adds only about a tenth of a second of waiting. The knowledge button and the veil are on,
// for the card test.
BgItems::Settings fastSettings(int maxPolls = 20)
{
    return BgItems::Settings{
        .knowledgePicker = true, .showVeil = true, .pollInterval = std::chrono::milliseconds(5), .maxPolls = maxPolls};
}

bool isLoading(const BgItems& items, int index)
{
    // An item without the flag counts as idle.
    return items.item(index).value("loading", false) == true;
}

void fireCompletion(const Json& payload)
{
    // The event name appears twice, on the bus and inside the JSON text. The payload sits under
    // "data" and has its own "status" and inner "data", where the thread id is.
    eventBus().fire(BusModel{QStringLiteral("thread_file_content"),
        QString::fromStdString(Json{{"event", "thread_file_content"}, {"data", payload}}.dump())});
}

} // namespace

TEST(BgItemsRules, AudioIsChosenByTheAddressExtensionInLowerCase)
{
    // The extension is read from the last part of the path, without the query: "t.m4a?x=1" is
    // audio, while "a.wav/b.txt" is a text file in a folder and "mp3/notes" has no extension at
    // all.
    const struct {
        const char* url;
        bool audio;
    } addressCases[] = {{"http://h/a/Talk.MP3", true}, {"http://h/talk.wma", true}, {"http://h/t.m4a?x=1", true},
        {"http://h/talk.ogg", false}, {"http://h/talk.aac", false}, {"http://h/mp3/notes", false},
        {"http://h/a.wav/b.txt", false}};
    for (const auto& address : addressCases)
        EXPECT_EQ(BgItems::isAudioUrl(QString::fromUtf8(address.url)), address.audio) << address.url;
}

TEST_F(MaterialsTest, ADocumentIsConvertedAndCompletedByItsThreadId)
{
    BgItems items(fastSettings());
    // Two items are added and the second is used, so a result put into the wrong item shows up in
    // the first.
    items.addBgItem();
    items.addBgItem();
    testing_support::await(items.changeFiles(1, localFile(QStringLiteral("纪要.txt"), "园区纪要正文")));
    ASSERT_TRUE(waitUntil([&] { return items.item(1)["files"].size() == 1; }));
    // The busy flag covers the upload and the conversion request only. The entry is already listed
    // with status "start" while its text is still to come over the bus.
    EXPECT_FALSE(isLoading(items, 1));
    EXPECT_EQ(bodies(kConvertPath).size(), 1);
    EXPECT_TRUE(server.requestsTo(kAudioTaskPath).isEmpty());
    // A copy taken before the completion; later checks read the item again to see the change.
    const Json entry = items.item(1)["files"][0];
    EXPECT_EQ(entry["name"], "纪要.txt");
    EXPECT_EQ(entry["status"], "start");
    EXPECT_TRUE(entry["file"].get<std::string>().ends_with(".txt"));
    const std::string thread = entry["thread_id"];

    // A completion for an unknown thread comes first. Matching by anything other than the thread
    // id would put "x" into this entry.
    fireCompletion(Json{{"status", "success"}, {"data", {{"thread_id", "other"}, {"content", "x"}, {"size", 1}}}});
    fireCompletion(
        Json{{"status", "success"}, {"data", {{"thread_id", thread}, {"content", "园区纪要正文"}, {"size", 6}}}});
    ASSERT_TRUE(waitUntil([&] { return items.item(1)["files"][0]["status"] == "success"; }));
    EXPECT_EQ(items.item(1)["files"][0]["content"], "园区纪要正文");
    EXPECT_EQ(items.item(1)["files"][0]["size"], 6);
    EXPECT_TRUE(items.item(0)["files"].empty());
}

TEST_F(MaterialsTest, ACompletionThatArrivesFirstIsKeptForItsEntry)
{
    // The fixed thread id lets the test fire the completion before the conversion has been asked
    // for.
    server.route("POST", kConvertPath, [](const devserver::RecordedRequest&) {
        return devserver::Reply::envelope(
            Json{{"status", "start"}, {"data", {{"thread_id", "early-1"}, {"content", ""}, {"size", 0}}}});
    });
    BgItems items(fastSettings());
    items.addBgItem();
    fireCompletion(Json{{"status", "failed"}, {"data", {{"thread_id", "early-1"}, {"message", "无法识别"}}}});
    // The completion has to reach the items before the upload starts, else the test would only
    // repeat the usual order.
    testing_support::deliverQueued();
    testing_support::await(items.changeFiles(0, localFile(QStringLiteral("坏文件.docx"))));
    ASSERT_TRUE(waitUntil([&] { return items.item(0)["files"].size() == 1; }));
    // The conversion answered "start", so "failed" can only come from the completion that was
    // kept.
    EXPECT_EQ(items.item(0)["files"][0]["status"], "failed");
}

TEST_F(MaterialsTest, AudioIsTranscribedAfterSeveralQueriesUnderTheIndicator)
{
    BgItems items(fastSettings());
    items.addBgItem();
    QStringList shown;
    // Each text is noted as the overlay changes, because the indicator is gone again by the time
    // the item has its file.
    QObject::connect(&Overlay::instance(), &Overlay::changed, &items, [&] { shown << Overlay::instance().text(); });
    testing_support::await(items.changeFiles(0, localFile(QStringLiteral("Talk.MP3"))));
    ASSERT_TRUE(waitUntil([&] { return items.item(0)["files"].size() == 1; }));
    EXPECT_TRUE(shown.contains(QStringLiteral("上传解析中...")));
    EXPECT_EQ(server.requestsTo(kAudioQueryPath).size(), 3); // 0, 0, then 1
    EXPECT_TRUE(server.requestsTo(kConvertPath).isEmpty());
    const Json entry = items.item(0)["files"][0];
    EXPECT_EQ(entry["name"], "Talk.MP3");
    // The entry is added with its text already in it, so it needs no status to wait on, unlike a
    // converted document.
    EXPECT_FALSE(entry.contains("status"));
    EXPECT_TRUE(entry["content"].get<std::string>().find("转写") != std::string::npos);
    EXPECT_FALSE(isLoading(items, 0));
    EXPECT_FALSE(Overlay::instance().kind() == Overlay::Kind::Loading);
}

TEST_F(MaterialsTest, AnEndlessTranscriptionGivesUpAtItsBound)
{
    // The query answers 0 each time, so the transcription is never reported as done and only the
    // bound can end the loop.
    server.route("POST", kAudioQueryPath, [](const devserver::RecordedRequest&) {
        return devserver::Reply::envelope(Json{{"Status", 0}});
    });
    BgItems items(fastSettings(4));
    items.addBgItem();
    testing_support::await(items.changeFiles(0, localFile(QStringLiteral("long.wav"))));
    // No file will appear in this case, so the wait is on the busy flag, which has to be cleared
    // on giving up too.
    ASSERT_TRUE(waitUntil([&] { return !isLoading(items, 0); }));
    // Exactly the four polls allowed, with no extra query after the bound is reached.
    EXPECT_EQ(server.requestsTo(kAudioQueryPath).size(), 4);
    EXPECT_EQ(Overlay::instance().kind(), Overlay::Kind::Error);
    EXPECT_TRUE(items.item(0)["files"].empty());
}

TEST_F(MaterialsTest, AResultForARemovedOrReplacedItemIsDropped)
{
    BgItems items(fastSettings());
    items.addBgItem();
    // Not awaited on purpose: the upload is still under way when its item goes. The new item takes
    // the same index 0, so a result matched by index would land in it.
    items.changeFiles(0, localFile(QStringLiteral("a.txt")));
    items.removeBgItem(0);
    items.addBgItem();
    ASSERT_TRUE(received(kConvertPath, 1));
    // The answer has to be in and handled before the list is read; an empty list would prove
    // nothing while the result is still on its way.
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(items.item(0)["files"].empty());
    EXPECT_FALSE(isLoading(items, 0));

    items.changeFiles(0, localFile(QStringLiteral("b.txt")));
    // The replacing record claims to be loading, as one stored in the middle of an upload might.
    items.replace(Json::array({Json{{"title", "新背景信息"}, {"files", Json::array()}, {"loading", true}}}));
    EXPECT_FALSE(isLoading(items, 0)); // a loaded record is never busy
    // Two conversions in all, one for each file; both were asked for even though neither result is
    // kept.
    ASSERT_TRUE(received(kConvertPath, 2));
    ASSERT_TRUE(testing_support::requestsAnswered());
    EXPECT_TRUE(items.item(0)["files"].empty());
}

TEST_F(MaterialsTest, TheCardVeilsUnfinishedEntriesAndKeepsTheRemark)
{
    BgItems items(fastSettings());
    items.addBgItem();
    // This entry has no name, so the card has to take one from the last part of the address.
    items.addFile(Json{{"file", "http://h/x/报告.pdf"}, {"status", "failed"}}, 0);
    items.addFile(Json{{"name", "进行中.docx"}, {"status", "start"}}, 0);
    items.addFile(Json{{"name", "完成.docx"}, {"status", "success"}}, 0);
    items.remarkChange(QStringLiteral("先看摘要"), 0);
    BgItemCard card(items, 0, [](int) {});
    const auto names = card.findChildren<QLabel*>(QStringLiteral("bgEntryName"));
    ASSERT_EQ(names.size(), 3);
    EXPECT_EQ(names[0]->text(), QStringLiteral("报告.pdf"));
    // The failed and the started entry are veiled, the finished one is not. The failed one also
    // explains itself in a tooltip.
    EXPECT_EQ(card.findChildren<QWidget*>(QStringLiteral("bgEntryVeil")).size(), 2);
    EXPECT_EQ(card.findChild<QLabel*>(QStringLiteral("bgEntryFailed"))->toolTip(), QStringLiteral("处理失败"));
    EXPECT_EQ(card.findChild<QPlainTextEdit*>(QStringLiteral("bgRemark"))->toPlainText(), QStringLiteral("先看摘要"));
    EXPECT_NE(card.findChild<QPushButton*>(QStringLiteral("pickFromKnowledge")), nullptr);

    // With default settings the same unfinished entry gets no veil and the card offers no
    // knowledge button, so both depend on the settings and not on the entry.
    BgItems plain(BgItems::Settings{});
    plain.addBgItem();
    plain.addFile(Json{{"name", "x.docx"}, {"status", "start"}}, 0);
    BgItemCard editCard(plain, 0, {});
    EXPECT_TRUE(editCard.findChildren<QWidget*>(QStringLiteral("bgEntryVeil")).isEmpty());
    EXPECT_EQ(editCard.findChild<QPushButton*>(QStringLiteral("pickFromKnowledge")), nullptr);
}
