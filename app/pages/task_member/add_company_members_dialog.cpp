/*
 * Loads the organisation's members into m_all and draws the rows the search lets through. m_shown
 * and the tap handlers carry indices into m_all, and a pick is the `selected` flag stored there,
 * so rebuild() can drop the rows and draw them anew after a load, a search or a tap. Adding
 * collects the flagged ids and names, sends the ids, and on code 0 hands the names to the router
 * as the dialog's result.
 */
#include "pages/task_member/add_company_members_dialog.h"

#include "common/theme/theme_data.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/dialog_frame.h"
#include "components/common/elided_label.h"
#include "components/common/layout_utils.h"
#include "components/common/tap_area.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "services/task_api.h"
#include "utils/http/error_entity.h"
#include "utils/log/log_mask.h"
#include "utils/log/logger.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Built outside the coroutines (GCC 12 cannot keep brace-initialised JSON in a coroutine frame).
Json companyQuery()
{
    return Json{{"dept_id", 0}, {"all", 1}};
}

// Picks 5 and 9 become {"task_user_id": [5, 9]}. Starting from Json::array() keeps an empty list
// an array instead of null.
Json companyIds(const QList<qint64>& ids)
{
    Json list = Json::array();
    for (qint64 id : ids)
        list.push_back(id);
    return Json{{"task_user_id", std::move(list)}};
}

// `query` has to come in lower case, as only the member's fields are lowered here: "dev" finds the
// post "Developer", "Dev" would not. An empty query is contained in every string, so clearing the
// search brings all members back.
bool companyMatches(const CompanyMember& member, const QString& query)
{
    return member.name.toLower().contains(query) || member.dept.toLower().contains(query)
        || member.post.toLower().contains(query);
}

} // namespace

AddCompanyMembersDialog::AddCompanyMembersDialog(QWidget* parent)
    : QWidget(parent)
    , m_search(new QLineEdit)
    , m_add(new QPushButton)
    , m_close(new QPushButton(QStringLiteral("✕")))
{
    setObjectName(QStringLiteral("addCompanyMembersDialog"));
    QVBoxLayout* column = dialogFrame(this, QMargins(16, 12, 16, 16));
    auto* head = new QHBoxLayout;
    auto* title = new PlainLabel(QStringLiteral("从公司成员添加"));
    title->setStyleSheet(QStringLiteral("font-size: 17px; font-weight: bold;"));
    head->addWidget(title, 1);
    m_close->setFlat(true);
    m_close->setFixedSize(28, 28);
    m_close->setStyleSheet(QStringLiteral("QPushButton { border: none; font-size: 16px; color: #666; }"));
    // No value goes to back(), so the opener gets an invalid result and takes the picker as closed
    // without an add.
    connect(m_close, &QPushButton::clicked, this, [] { Router::instance().back(); });
    head->addWidget(m_close);
    column->addLayout(head);

    m_search->setPlaceholderText(QStringLiteral("搜索成员（姓名、部门或岗位）..."));
    m_search->setFixedHeight(36);
    m_search->setStyleSheet(
        QStringLiteral("QLineEdit { background: #F5F6F8; border: none; border-radius: 8px; padding: 0 10px; }"));
    // Only a change of the text filters: moving the caret keeps the picks.
    connect(m_search, &QLineEdit::textChanged, this, &AddCompanyMembersDialog::filterMembers);
    column->addWidget(m_search);

    auto* holder = new QWidget;
    m_rows = new QVBoxLayout(holder);
    m_rows->setContentsMargins(0, 4, 0, 4);
    m_rows->setSpacing(4);
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(holder);
    column->addWidget(scroll, 1);

    m_add->setObjectName(QStringLiteral("companyAdd"));
    m_add->setFixedHeight(44);
    m_add->setStyleSheet(QStringLiteral("QPushButton { background: #2578FF; color: white; border: none; "
                                        "border-radius: 8px; font-size: 15px; } "
                                        "QPushButton:disabled { background: #9DBDF5; }"));
    connect(m_add, &QPushButton::clicked, this, [this] { addSelected(); });
    column->addWidget(m_add);

    // Drawn once before the load, so the button already reads "(0)" while the request runs.
    rebuild();
    // Nobody awaits this task: the coroutine runs on by itself and finds out through its QPointer
    // whether the dialog still exists.
    getMembers();
}

QList<CompanyMember> AddCompanyMembersDialog::shownMembers() const
{
    // No value in m_shown means no search yet; a value holding an empty list means a search that
    // nobody matched.
    if (!m_shown)
        return m_all;
    QList<CompanyMember> shown;
    for (int index : *m_shown)
        shown.append(m_all.at(index));
    return shown;
}

QCoro::Task<void> AddCompanyMembersDialog::getMembers()
{
    // The dialog can be closed while the request runs, so no member may be touched after the await
    // until `self` has been checked.
    QPointer<AddCompanyMembersDialog> self(this);
    Jobs reply;
    try {
        reply = co_await TaskGroupAPI::getMembers(companyQuery());
    } catch (const ErrorEntity&) { // shown by the client: nobody to pick
    }
    if (!self)
        co_return;
    logger::debug(QStringLiteral("getMembers ") + log_mask::jsonText(reply.list));
    const QList<CompanyMember> members = task_member::readRows<CompanyMember>(reply.list);
    if (members.isEmpty())
        m_all.clear();
    else
        m_all.append(members);
    rebuild();
}

void AddCompanyMembersDialog::filterMembers(const QString& text)
{
    const QString query = text.toLower();
    QList<int> shown;
    for (int i = 0; i < m_all.size(); ++i) {
        // Cleared on every member, matching or not: addSelected() reads m_all and not the drawn
        // rows, so a pick left on a hidden row would still be sent.
        m_all[i].selected = false;
        if (companyMatches(m_all[i], query))
            shown.append(i);
    }
    // With matches at the first and fourth member this becomes {0, 3}, which keeps the order of
    // m_all.
    m_shown = shown;
    rebuild();
}

// `allIndex` is a position in m_all, not among the drawn rows: with m_shown = {0, 3} a tap on the
// second row arrives as 3. The range is not checked, so the index has to come from a row drawn for
// the present m_all.
void AddCompanyMembersDialog::toggle(int allIndex)
{
    m_all[allIndex].selected = !m_all[allIndex].selected;
    rebuild();
}

QCoro::Task<void> AddCompanyMembersDialog::addSelected()
{
    // The disabled button already stops a second click; this also covers callers that use the
    // public method directly.
    if (m_adding)
        co_return;
    // Copied before the await, so the names handed back belong to the ids that were sent.
    QList<qint64> ids;
    QStringList names;
    for (const CompanyMember& member : std::as_const(m_all))
        if (member.selected) {
            ids.append(member.id);
            names.append(member.name);
        }
    QPointer<AddCompanyMembersDialog> self(this);
    m_adding = true;
    m_add->setEnabled(false);
    Overlay::instance().showLoading(QStringLiteral("添加中..."), Overlay::Mask::Dark);
    // Stays -1 when the request throws, so the check for 0 below leaves the dialog open.
    qint64 code = -1;
    try {
        code = co_await TaskGroupAPI::add(companyIds(ids));
    } catch (const ErrorEntity&) { // shown by the client; the picks stay
    }
    // Comes before the `self` check so that the mask goes even when the dialog is gone. The kind
    // is tested because another overlay may have replaced the loading one in the meantime.
    if (Overlay::instance().kind() == Overlay::Kind::Loading)
        Overlay::instance().dismiss();
    logger::debug(QStringLiteral("task_user_id ") + QString::number(code));
    if (!self)
        co_return;
    // Reset ahead of the code check, so a refused add can be tried again with the same picks.
    m_adding = false;
    m_add->setEnabled(true);
    if (code != 0)
        co_return;
    Overlay::instance().showToast(QStringLiteral("新增成功"));
    // The picker may no longer be the last entry of the stack after the wait; back() would then
    // close something else and hand it the names.
    if (Router::instance().stack().endsWith(QStringLiteral("add_company_members")))
        Router::instance().back(names);
}

void AddCompanyMembersDialog::rebuild()
{
    clearLayout(m_rows);
    m_rowViews.clear();
    // The lambda is called at once, as value_or() needs its argument ready, so the full list (0,
    // 1, 2 for three members) is built even when m_shown holds a value.
    const QList<int> shown = m_shown.value_or([this] {
        QList<int> all;
        for (int i = 0; i < m_all.size(); ++i)
            all.append(i);
        return all;
    }());
    for (int index : shown) {
        QWidget* row = makeRow(index);
        m_rows->addWidget(row);
        m_rowViews.append(row);
    }
    // Takes the spare height, so a few rows stay together at the top.
    m_rows->addStretch();
    // Counts over m_all, the same list addSelected() reads, so the button shows the number of ids
    // that would be sent, not the number of rows in view.
    const auto picked
        = std::count_if(m_all.cbegin(), m_all.cend(), [](const CompanyMember& member) { return member.selected; });
    m_add->setText(QStringLiteral("添加选中成员 (%1)").arg(picked));
}

QWidget* AddCompanyMembersDialog::makeRow(int allIndex)
{
    const CompanyMember& member = m_all.at(allIndex);
    // The tap keeps the index and not `member`, a reference into m_all that holds only while the
    // list is unchanged.
    auto* row = new TapArea([this, allIndex] { toggle(allIndex); });
    row->setObjectName(QStringLiteral("companyRow"));
    // Without this attribute a QWidget subclass need not paint its style sheet background. The id
    // selector below keeps that background off the labels inside.
    row->setAttribute(Qt::WA_StyledBackground);
    row->setStyleSheet(QStringLiteral("#companyRow { background: %1; border-radius: 8px; }")
                           .arg(member.selected ? QStringLiteral("#E8F1FF") : QStringLiteral("white")));
    row->setFixedHeight(60);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(10, 0, 10, 0);
    auto* avatar = new CircleAvatar(40);
    avatar->setLetter(CircleAvatar::initialOf(member.name));
    if (!member.avatar.isEmpty())
        avatar->setImage(member.avatar);
    line->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->setSpacing(2);
    // The row is light in both themes: it takes the light theme's inks.
    const ThemeData light = ThemeData::light();
    auto* name = elidedLine(member.name, 14, true, light.colorScheme.onSurface);
    name->setObjectName(QStringLiteral("companyName"));
    texts->addWidget(name);
    auto* place = elidedLine(member.dept + QStringLiteral(" - ") + member.post, 12, false, light.secondaryTextColor);
    place->setObjectName(QStringLiteral("companyPlace"));
    texts->addWidget(place);
    line->addLayout(texts, 1);
    auto* check = new PlainLabel(QStringLiteral("✓"));
    check->setObjectName(QStringLiteral("companyCheck"));
    check->setStyleSheet(QStringLiteral("color: #2578FF; font-size: 18px;"));
    // A hidden widget takes no room in the layout, so the texts of an unpicked row get the width
    // of the mark.
    check->setVisible(member.selected);
    line->addWidget(check);
    return row;
}
