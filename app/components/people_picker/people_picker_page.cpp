/*
 * Shows the people held by a PeoplePickerLogic as a sectioned list and passes the user's input
 * back to it. Typing, submitting and tapping call into the logic; the callback registered through
 * its watch() runs rebuild(), which makes the list anew from the logic's fields, so the view keeps
 * no copy of the people. The logic's picking() decides three things together: whether rows carry a
 * state marker, whether the confirm button shows, and whether a tap picks the person or opens the
 * user card.
 */
#include "components/people_picker/people_picker_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/people_picker/people_picker_logic.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/my_friend/add_friend/is_friend/user_record.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/project_list/project_search_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The marker of a person's state when picking: {text, colour}.
std::pair<QString, QString> pickerMarker(int state)
{
    // A state without a case of its own gets the empty box, the look of a person who can still be
    // picked.
    switch (state) {
    case PeoplePickerLogic::Picked:
        return {QStringLiteral("☑"), QStringLiteral("#257CFF")};
    case PeoplePickerLogic::Admin:
        return {QStringLiteral("管理员"), QStringLiteral("#F04141")};
    case PeoplePickerLogic::Member:
        return {QStringLiteral("成员"), QStringLiteral("#F04141")};
    case PeoplePickerLogic::UnderReview:
        return {QStringLiteral("审核中"), QStringLiteral("#F04141")};
    default:
        return {QStringLiteral("☐"), QStringLiteral("#8E9AB0")};
    }
}

// Builds one row: avatar, two lines of text and, at the end, the marker. Without a picture the
// avatar shows a letter taken from the nickname; without a nickname the upper line falls back to
// the user ID, so the ID then stands on both lines.
QWidget* personRow(const FriendInfo& person, const QString& mark, const QString& markColour)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    const QString nickname = person.nickname.value_or(QString());
    auto* avatar = new CircleAvatar(36);
    const QString face = person.faceURL.value_or(QString());
    if (face.isEmpty())
        avatar->setLetter(CircleAvatar::initialOf(nickname));
    else
        avatar->setImage(face);
    line->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->addWidget(plainLabel(person.nickname ? nickname : person.userID.value_or(QString())));
    auto* id = plainLabel(person.userID.value_or(QString()));
    id->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().secondaryTextColor.name()));
    texts->addWidget(id);
    line->addLayout(texts, 1);
    // rebuild() passes an empty mark when nobody is being picked; the row then gets no marker
    // label at all.
    if (!mark.isEmpty()) {
        auto* state = plainLabel(mark);
        state->setObjectName(QStringLiteral("stateMarker"));
        state->setStyleSheet(QStringLiteral("color: %1;").arg(markColour));
        line->addWidget(state);
    }
    return row;
}

} // namespace

PeoplePickerPage::PeoplePickerPage(PeoplePickerLogic* logic, const QString& title, QWidget* parent)
    : QWidget(parent)
    , m_logic(logic)
    , m_list(new QListWidget)
    , m_loading(plainLabel(QStringLiteral("加载中...")))
    , m_confirm(new QPushButton(QStringLiteral("确认")))
{
    auto* search = new ProjectSearchBox(QStringLiteral("搜索人名"));
    m_search = search->field();
    m_search->setText(m_logic->keyword);
    // An edit only stores the keyword; the search itself waits for the submit below, which stores
    // the text once more before onSearch() reads it.
    connect(search, &ProjectSearchBox::edited, m_logic, [this](const QString& text) { m_logic->keyword = text; });
    connect(search, &ProjectSearchBox::submitted, m_logic, [this](const QString& text) {
        m_logic->keyword = text;
        m_logic->onSearch();
    });
    m_list->setFrameShape(QFrame::NoFrame);
    // Person items carry their record as JSON text under Qt::UserRole, written by rebuild();
    // headers carry nothing there, which is how a tap tells them apart. The data is copied out
    // first, and the item is not touched again once the logic has been called.
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant data = item->data(Qt::UserRole);
        if (!data.isValid())
            return; // a section header
        const auto record = Json::parse(data.toString().toStdString());
        if (m_logic->picking())
            m_logic->onTapItem(FriendInfo::fromJson(record));
        else
            Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", userRecordToMap(record)}});
    });
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setFixedHeight(56);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 4px; "
                                            "border: none; font-size: 16px; }"));
    // The picks are read at the moment of the click, so the route gets the list as it stands then.
    connect(m_confirm, &QPushButton::clicked, this, [this] { Router::instance().back(m_logic->pickedList); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(title));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(15, 8, 15, 10);
    body->addWidget(search);
    m_loading->setAlignment(Qt::AlignCenter);
    m_loading->setStyleSheet(QStringLiteral("color: %1;").arg(currentTheme().secondaryTextColor.name()));
    body->addWidget(m_loading, 1);
    body->addWidget(m_list, 1);
    body->addWidget(m_confirm);
    column->addLayout(body, 1);

    // Paired with the release at the end of rebuild(), which happens once the logic reports that
    // it is loaded.
    if (!m_logic->loaded)
        framework::holdFirstFrame(this);
    m_logic->watch(this, [this] { rebuild(); });
    // The first fill is made directly, so that people already loaded show without waiting for a
    // notification.
    rebuild();
}

// Throws all items away and creates them again from the logic's current fields; it runs once at
// construction and then on each notification.
void PeoplePickerPage::rebuild()
{
    const bool picking = m_logic->picking();
    m_confirm->setVisible(picking);
    m_list->clear();
    for (const QString& title : m_logic->sectionTitles) {
        auto* header = new QListWidgetItem(title, m_list);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        // Enabled but not selectable: the header keeps its normal look and cannot be highlighted,
        // yet it still reports clicks, which the click handler has to ignore.
        header->setFlags(Qt::ItemIsEnabled);
        for (const FriendInfo& person : m_logic->sectionMap.value(title)) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole, QString::fromStdString(person.toJson().dump()));
            const auto [mark, colour] = picking ? pickerMarker(m_logic->isSelected(person.userID.value_or(QString())))
                                                : std::pair<QString, QString>{};
            QWidget* row = personRow(person, mark, colour);
            // A list item does not take its size from the widget set on it; without this hint the
            // rows would get the height of an empty text line.
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        }
    }
    const bool loaded = m_logic->loaded;
    // The label and the list share one place in the layout, so exactly one of them is visible.
    m_loading->setVisible(!loaded);
    m_list->setVisible(loaded);
    if (loaded)
        framework::releaseFirstFrame(this);
}
