/*
 * Lays out one row, a mark, a text field and a flat button, coloured from the theme read once at
 * construction. It keeps no search text of its own: typing goes out as edited, and both Enter and
 * the button send the field's current text as submitted.
 */
#include "pages/project_list/project_search_box.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

ProjectSearchBox::ProjectSearchBox(const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit)
    , m_submit(new QPushButton(QStringLiteral("搜索")))
{
    setFixedHeight(50);
    setObjectName(QStringLiteral("projectSearchBox"));
    // A QWidget subclass paints no style sheet background without this attribute; the
    // #projectSearchBox selector keeps the rule off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    const ThemeData& theme = currentTheme();
    setStyleSheet(
        QStringLiteral("#projectSearchBox { background: %1; border-radius: 8px; }").arg(theme.cardColor.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    auto* mark = new PlainLabel(QStringLiteral("⌕"));
    mark->setStyleSheet(QStringLiteral("color: %1; font-size: 18px;").arg(theme.secondaryTextColor.name()));
    row->addWidget(mark);
    m_field->setPlaceholderText(hint);
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(m_field, 1);
    // The suffix submits as Enter does, every press, the same text again too (after a failed load).
    m_submit->setObjectName(QStringLiteral("projectSearchSubmit"));
    m_submit->setFlat(true);
    m_submit->setCursor(Qt::PointingHandCursor);
    m_submit->setStyleSheet(
        QStringLiteral("QPushButton { color: %1; border: none; padding: 0; }").arg(theme.linkColor.name()));
    row->addWidget(m_submit);
    // textEdited fires on typing but not on setText(), so a text put into the field by code is not
    // reported back as an edit.
    connect(m_field, &QLineEdit::textEdited, this, &ProjectSearchBox::edited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit submitted(m_field->text()); });
    connect(m_submit, &QPushButton::clicked, this, [this] { emit submitted(m_field->text()); });
}
