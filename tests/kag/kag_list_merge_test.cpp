// The paged lists that also take a row the user adds: added while only the first page is loaded,
// the row shows once after the next pages load, where the server lists it.
#include "kag_fixture.h"

#include "components/load_more/load_more_list.h"
#include "pages/project_info/session_list/commpoents/kag_task/add_task_model_box.h"
#include "pages/project_info/session_list/commpoents/kag_task/kag_task_model_box.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_create_dialog.h"
#include "pages/project_info/session_list/commpoents/project_kg/kag_grants.h"

#include <QPlainTextEdit>
#include <functional>

namespace {

// Takes two paged lists through the same steps: open on the first page, add a row through a
// dialog, scroll until the rest has loaded, then compare the ids. A PagedList holds what differs
// between them as closures, so the test body is one loop. open must run first, because it sets
// tasks or section, on which adding a row depends.
class PagedListMergeTest : public KagTest {
protected:
    // One paged list : opened on its first page only, a row added through its own dialog.
    struct PagedList {
        const char* name;
        int firstPage; // rows of the first page
        int total; // rows on the server once the add is done
        std::function<QScrollBar*()> open;
        std::function<void()> add;
        std::function<QStringList()> ids;
        std::function<bool()> loading;
    };

    static QStringList idsOf(const QList<Json>& rows)
    {
        QStringList ids;
        for (const Json& row : rows)
            ids.append(kag_grants::textOf(row.value("id", Json())));
        return ids;
    }

    void addTask()
    {
        tasks->addTask();
        enterPasswordIfAsked();
        AddTaskModelBox* form = waitFor<AddTaskModelBox>();
        ASSERT_NE(form, nullptr);
        form->jobName()->setText(QStringLiteral("新抽取"));
        form->KAGUploadFile(localFile(QStringLiteral("新手册.txt"), "正文"));
        ASSERT_TRUE(waitUntil([&] { return !form->uploading(); }));
        form->findChild<QPushButton*>(QStringLiteral("kagConfirm"))->click();
        ASSERT_TRUE(waitUntil([&] { return window.findChild<AddTaskModelBox*>() == nullptr; }));
    }

    void addBase()
    {
        // With a grant stored the create dialog opens at once; without one addKAGkg() asks for the
        // password first, and the wait below would fail. So the task list, whose turn obtains the
        // grant, has to come first in lists.
        section->addKAGkg();
        auto* dialog = waitFor<KagCreateDialog>();
        ASSERT_NE(dialog, nullptr);
        dialog->findChild<QLineEdit*>(QStringLiteral("kagChineseName"))->setText(QStringLiteral("新库"));
        dialog->findChild<QLineEdit*>(QStringLiteral("kagEnglishName"))->setText(QStringLiteral("fresh"));
        dialog->save();
        enterPasswordIfAsked();
        ASSERT_TRUE(waitUntil([&] { return window.findChild<KagCreateDialog*>() == nullptr; }));
    }

    void enterPasswordIfAsked()
    {
        // Looks at the stored grant, not for a dialog: waitFor() records a failure when nothing
        // shows.
        if (kag_grants::managementGrant().isEmpty())
            enterPassword(QString::fromLatin1(kManagementPassword));
    }

    KAGTaskModelBox* tasks = nullptr;
    KagSection* section = nullptr;
};

} // namespace

TEST_F(PagedListMergeTest, ARowAddedBeforeTheLastPageLoadsShowsOnceWhereTheServerListsIt)
{
    const PagedList lists[] = {
        {"KAG 任务列表", 10, 14,
            [this] {
                KAGTaskModelBox::open(QStringLiteral("101"));
                tasks = waitFor<KAGTaskModelBox>();
                return tasks ? tasks->list()->verticalScrollBar() : nullptr;
            },
            [this] { addTask(); }, [this] { return idsOf(tasks->jobs()); }, [this] { return tasks->loading(); }},
        {"KAG 知识库", 6, 10,
            [this] {
                // Small enough that six cards overflow; in a larger panel the list would load its
                // second page by itself.
                section = openSection(300, 300);
                return section->list()->verticalScrollBar();
            },
            [this] { addBase(); }, [this] { return idsOf(panel->controller().kgList); },
            [this] { return panel->controller().kgLoading; }},
    };
    for (const PagedList& list : lists) {
        SCOPED_TRACE(list.name);
        QScrollBar* bar = list.open();
        ASSERT_NE(bar, nullptr);
        ASSERT_TRUE(waitUntil([&] { return list.ids().size() == list.firstPage && !list.loading(); }));
        testing_support::deliverQueued();
        ASSERT_EQ(list.ids().size(), list.firstPage); // the next page is not loaded yet

        // A failed ASSERT inside a helper ends just that helper; the macro stops the test as well.
        ASSERT_NO_FATAL_FAILURE(list.add());
        ASSERT_EQ(list.ids().size(), list.firstPage + 1);
        const QString added = list.ids().last();

        // Scrolls again at each try, since the end moves as rows arrive. Tasks: 11 rows are shown
        // and the second page brings 4, the added one among them, so a plain append would give 15
        // instead of 14. The >= lets such a surplus end the wait and reach the checks below.
        ASSERT_TRUE(waitUntil([&] {
            bar->setValue(bar->maximum());
            return list.ids().size() >= list.total && !list.loading();
        }));
        testing_support::deliverQueued();
        const QStringList ids = list.ids();
        EXPECT_EQ(ids.size(), list.total) << ids.join(u',').toStdString();
        EXPECT_EQ(QSet<QString>(ids.begin(), ids.end()).size(), ids.size()) << ids.join(u',').toStdString();
        EXPECT_EQ(ids.last(), added); // the server lists it last

        while (Router::instance().isDialogOpen())
            closeTop();
        delete panel;
        // TearDown() deletes panel again, so it must be null here.
        panel = nullptr;
    }
}
