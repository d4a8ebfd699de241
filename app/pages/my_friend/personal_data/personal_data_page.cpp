/*
 * Lays out a friend's profile as labelled rows and fills two of them, the avatar and the name,
 * from PersonalDataLogic. The rows are built once; refresh() then only changes the two value
 * widgets. It runs at the end of the constructor, when the friend is usually not known yet, and
 * again on each update of the logic.
 */
#include "pages/my_friend/personal_data/personal_data_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/elided_label.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/my_friend/personal_data/personal_data_logic.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

PersonalDataPage::PersonalDataPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().put(std::make_unique<PersonalDataLogic>()))
    , m_avatar(new CircleAvatar(50))
    , m_name(new ElidedLabel)
{
    setObjectName(QStringLiteral("personalDataPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(new BackTitleBar(QStringLiteral("个人资料")));
    m_name->setObjectName(QStringLiteral("personalDataName"));
    // The name label is stretched over the value's whole box, so its text needs right alignment to
    // end at the row's edge.
    m_name->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
    column->addWidget(_buildListItem(QStringLiteral("头像"), m_avatar));
    column->addWidget(_buildListItem(QStringLiteral("姓名"), m_name));
    column->addWidget(_buildListItem(QStringLiteral("性别"), nullptr));
    column->addWidget(_buildListItem(QStringLiteral("生日"), nullptr));
    column->addSpacing(10);
    column->addWidget(_buildListItem(QStringLiteral("手机号码"), nullptr));
    column->addWidget(_buildListItem(QStringLiteral("邮箱"), nullptr));
    column->addStretch();
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#personalDataPage { background: %1; } #personalDataRow { background: %2; "
                           "border-bottom: 1px solid #F7F8FC; } #personalDataLabel { font-size: 16px; "
                           "color: %3; } #personalDataName { font-size: 14px; color: %3; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name()));
        m_name->setColor(theme.colorScheme.onSurface);
    });
    refresh();
}

// Builds a row without a parent; the column adopts it. The label is also recorded in m_labels, so
// the order of the calls is the order labels() reports. A null value leaves the box at the right
// empty.
QWidget* PersonalDataPage::_buildListItem(const QString& label, QWidget* value)
{
    m_labels.append(label);
    auto* row = new QWidget;
    row->setObjectName(QStringLiteral("personalDataRow"));
    row->setAttribute(Qt::WA_StyledBackground);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(16, 12, 16, 12);
    auto* title = plainLabel(label);
    title->setObjectName(QStringLiteral("personalDataLabel"));
    line->addWidget(title);
    // The value takes the rest of the row (100 pixels at least); a long name ends in an ellipsis
    // there instead of running off the window's edge.
    auto* box = new QWidget;
    box->setMinimumWidth(100);
    auto* boxLine = new QHBoxLayout(box);
    boxLine->setContentsMargins(0, 0, 0, 0);
    // The stretch pushes the avatar, added with factor 0, to the right at its own size. The name's
    // factor of 1 outweighs the stretch's 0, so the name gets the whole width of the box and is
    // shortened only when that is not enough.
    boxLine->addStretch();
    if (value)
        boxLine->addWidget(value, value == m_name ? 1 : 0);
    line->addWidget(box, 1);
    return row;
}

void PersonalDataPage::refresh()
{
    const QString face = m_logic->friendInfo.faceURL.value_or(QString());
    // Before the friend is known, or when there is no picture, the avatar is a light grey circle
    // without a letter.
    if (face.isEmpty())
        m_avatar->setLetter(QString(), QColor(0xE0, 0xE3, 0xE8));
    else
        m_avatar->setImage(face);
    m_name->setText(m_logic->friendInfo.nickname.value_or(QString()));
}
