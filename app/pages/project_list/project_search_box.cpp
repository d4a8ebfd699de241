#include "pages/project_list/project_search_box.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>

ProjectSearchBox::ProjectSearchBox(const QString& hint, QWidget* parent)
    : QWidget(parent)
    , m_field(new QLineEdit)
{
    setFixedHeight(50);
    setObjectName(QStringLiteral("projectSearchBox"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#projectSearchBox { background: %1; border-radius: 8px; }")
                      .arg(currentTheme().cardColor.name()));
    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(12, 0, 12, 0);
    auto* mark = new PlainLabel(QStringLiteral("⌕"));
    mark->setStyleSheet(QStringLiteral("color: #8E9AB0; font-size: 18px;"));
    row->addWidget(mark);
    m_field->setPlaceholderText(hint);
    m_field->setFrame(false);
    m_field->setStyleSheet(QStringLiteral("background: transparent;"));
    row->addWidget(m_field, 1);
    auto* suffix = new PlainLabel(QStringLiteral("搜索"));
    suffix->setStyleSheet(QStringLiteral("color: #257CFF;"));
    row->addWidget(suffix);
    connect(m_field, &QLineEdit::textEdited, this, &ProjectSearchBox::edited);
    connect(m_field, &QLineEdit::returnPressed, this, [this] { emit submitted(m_field->text()); });
}
