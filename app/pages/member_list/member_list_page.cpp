#include "pages/member_list/member_list_page.h"

#include "components/common/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/member_list/member_list_logic.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/project_list/project_search_box.h"

#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The marker of a person's state in picking mode: {text, colour}.
std::pair<QString, QString> marker(int state)
{
    switch (state) {
    case MemberListLogic::Picked:
        return {QStringLiteral("☑"), QStringLiteral("#257CFF")};
    case MemberListLogic::Admin:
        return {QStringLiteral("管理员"), QStringLiteral("#F04141")};
    case MemberListLogic::Member:
        return {QStringLiteral("成员"), QStringLiteral("#F04141")};
    case MemberListLogic::UnderReview:
        return {QStringLiteral("审核中"), QStringLiteral("#F04141")};
    default:
        return {QStringLiteral("☐"), QStringLiteral("#8E9AB0")};
    }
}

QWidget* personRow(const FriendInfo& person, const QString& mark, const QString& markColour)
{
    auto* row = new QWidget;
    auto* line = new QHBoxLayout(row);
    const QString nickname = person.nickname.value_or(QString());
    auto* avatar = plainLabel(nickname.left(1));
    avatar->setFixedSize(36, 36);
    avatar->setAlignment(Qt::AlignCenter);
    avatar->setStyleSheet(QStringLiteral("background: #257CFF; color: white; border-radius: 18px;"));
    line->addWidget(avatar);
    auto* texts = new QVBoxLayout;
    texts->addWidget(plainLabel(nickname.isEmpty() ? person.userID.value_or(QString()) : nickname));
    auto* id = plainLabel(person.userID.value_or(QString()));
    id->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 12px;"));
    texts->addWidget(id);
    line->addLayout(texts, 1);
    if (!mark.isEmpty()) {
        auto* state = plainLabel(mark);
        state->setObjectName(QStringLiteral("stateMarker"));
        state->setStyleSheet(QStringLiteral("color: %1;").arg(markColour));
        line->addWidget(state);
    }
    return row;
}

} // namespace

MemberListPage::MemberListPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<MemberListLogic>())
    , m_list(new QListWidget)
    , m_confirm(new QPushButton(QStringLiteral("确认")))
{
    if (!m_logic)
        m_logic = Registry::instance().put(std::make_unique<MemberListLogic>());
    auto* search = new ProjectSearchBox(QStringLiteral("搜索人名"));
    m_search = search->field();
    connect(search, &ProjectSearchBox::edited, m_logic, [this](const QString& text) { m_logic->keyword = text; });
    connect(search, &ProjectSearchBox::submitted, m_logic, [this](const QString& text) {
        m_logic->keyword = text;
        m_logic->onSearch();
    });
    m_list->setFrameShape(QFrame::NoFrame);
    connect(m_list, &QListWidget::itemClicked, this, [this](QListWidgetItem* item) {
        const QVariant data = item->data(Qt::UserRole);
        if (!data.isValid())
            return; // a section header
        const FriendInfo person = FriendInfo::fromJson(nlohmann::ordered_json::parse(data.toString().toStdString()));
        if (m_logic->type == QLatin1String("add"))
            m_logic->onTapItem(person);
        else
            Router::instance().toNamed(QStringLiteral("/is_friend"), {{"data", data.toString()}});
    });
    m_confirm->setObjectName(QStringLiteral("confirmButton"));
    m_confirm->setFixedHeight(44);
    m_confirm->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 8px; "
                                            "border: none; }"));
    connect(m_confirm, &QPushButton::clicked, this, [this] { Router::instance().back(m_logic->pickedList); });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("我的成员")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 8, 16, 16);
    body->addWidget(search);
    body->addWidget(m_list, 1);
    body->addWidget(m_confirm);
    column->addLayout(body, 1);

    m_logic->watch(this, [this] { rebuild(); });
    rebuild();
}

void MemberListPage::rebuild()
{
    const bool picking = m_logic->type == QLatin1String("add");
    m_confirm->setVisible(picking);
    m_list->clear();
    for (const QString& title : m_logic->sectionTitles) {
        auto* header = new QListWidgetItem(title, m_list);
        QFont bold = header->font();
        bold.setBold(true);
        header->setFont(bold);
        header->setFlags(Qt::ItemIsEnabled);
        for (const FriendInfo& person : m_logic->sectionMap.value(title)) {
            auto* item = new QListWidgetItem(m_list);
            item->setData(Qt::UserRole, QString::fromStdString(person.toJson().dump()));
            const auto [mark, colour] = picking ? marker(m_logic->isSelected(person.userID.value_or(QString())))
                                                : std::pair<QString, QString>{};
            QWidget* row = personRow(person, mark, colour);
            item->setSizeHint(row->sizeHint());
            m_list->setItemWidget(item, row);
        }
    }
}
