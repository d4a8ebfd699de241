/*
 * Builds one titled card and returns it without a parent, so whoever places it in a layout takes
 * it over. The widgets passed in become children of the card through its layouts.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/form_section.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QVBoxLayout>

namespace form_section {

QWidget* card(const QString& title, QWidget* titleExtra, const QString& subtitle, QWidget* content)
{
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("formSection"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(
        QStringLiteral("#formSection{background:%1;border-radius:10px;}").arg(currentTheme().cardColor.name()));
    auto* column = new QVBoxLayout(card);
    auto* head = new QHBoxLayout;
    auto* badge = new PlainLabel(QStringLiteral("●"), card);
    badge->setStyleSheet(QStringLiteral("color:%1;").arg(currentTheme().linkColor.name()));
    head->addWidget(badge);
    auto* label = plainLabel(title, card);
    label->setStyleSheet(QStringLiteral("font-size:16px;font-weight:bold;"));
    head->addWidget(label);
    // titleExtra may be null. When given, it becomes the card's child only at
    // column->addLayout(head), since head has no parent before that.
    if (titleExtra)
        head->addWidget(titleExtra);
    head->addStretch(1);
    column->addLayout(head);
    if (!subtitle.isEmpty()) {
        auto* sub = plainLabel(subtitle, card);
        sub->setStyleSheet(QStringLiteral("color:%1;font-size:12px;").arg(currentTheme().secondaryTextColor.name()));
        column->addWidget(sub);
    }
    // Unlike titleExtra, content is added without a null check, so callers must pass a widget.
    column->addWidget(content);
    return card;
}

} // namespace form_section
