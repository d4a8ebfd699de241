/*
 * Edits a table through a grid of fields that is thrown away and built again whenever its shape
 * changes. Typed text lives only in the fields until collect() copies it into m_rows, so the add
 * and remove methods call collect(), change m_rows, then call rebuild(). The row and column
 * numbers held by the delete buttons are good until the next rebuild(), which numbers them afresh.
 */
#include "components/markdown_editor/table_block/table_edit_dialog.h"

#include "components/common/layout_utils.h"
#include "framework/plain_label.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QStyle>
#include <QToolButton>

namespace {

constexpr int kContentWidth = 700;

QToolButton* deleteButton(QWidget* parent, const QString& tip)
{
    auto* button = new QToolButton(parent);
    button->setIcon(parent->style()->standardIcon(QStyle::SP_TrashIcon));
    button->setToolTip(plainToolTip(tip));
    button->setAutoRaise(true);
    return button;
}

} // namespace

TableEditDialog::TableEditDialog(const std::vector<std::vector<QString>>& rows, QWidget* parent)
    : QDialog(parent)
    , m_rows(rows)
{
    setWindowTitle(QStringLiteral("编辑表格"));
    auto* layout = new QVBoxLayout(this);
    auto* title = new PlainLabel(QStringLiteral("编辑表格"), this);
    auto font = title->font();
    font.setBold(true);
    title->setFont(font);
    layout->addWidget(title);

    auto* scroll = new QScrollArea(this);
    scroll->setWidgetResizable(true);
    scroll->setFixedWidth(kContentWidth);
    scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    m_grid = new QWidget(scroll);
    m_gridLayout = new QGridLayout(m_grid);
    m_gridLayout->setSpacing(0);
    scroll->setWidget(m_grid);
    layout->addWidget(scroll);

    auto* buttons = new QHBoxLayout;
    auto* addRowButton = new QPushButton(QStringLiteral("添加行"), this);
    auto* addColumnButton = new QPushButton(QStringLiteral("添加列"), this);
    auto* saveButton = new QPushButton(QStringLiteral("保存"), this);
    buttons->addWidget(addRowButton);
    buttons->addWidget(addColumnButton);
    buttons->addStretch();
    buttons->addWidget(saveButton);
    layout->addLayout(buttons);
    connect(addRowButton, &QPushButton::clicked, this, &TableEditDialog::addRow);
    connect(addColumnButton, &QPushButton::clicked, this, &TableEditDialog::addColumn);
    connect(saveButton, &QPushButton::clicked, this, &QDialog::accept);
    rebuild();
}

std::vector<std::vector<QString>> TableEditDialog::rows() const
{
    // Reading the rows first pulls in what was typed since the last rebuild, which changes m_rows;
    // hence the cast in a const method.
    auto* self = const_cast<TableEditDialog*>(this);
    self->collect();
    return m_rows;
}

void TableEditDialog::addRow()
{
    collect();
    // Makes a row of empty cells as wide as the first row, or one cell wide when the table has no
    // rows.
    m_rows.emplace_back(m_rows.empty() ? 1 : m_rows.front().size());
    rebuild();
}

void TableEditDialog::addColumn()
{
    collect();
    for (auto& row : m_rows)
        row.emplace_back();
    rebuild();
}

void TableEditDialog::removeRow(int row)
{
    // The last remaining row cannot be deleted, and a row number outside the table is ignored.
    if (m_rows.size() <= 1 || row < 0 || row >= int(m_rows.size()))
        return;
    collect();
    m_rows.erase(m_rows.begin() + row);
    rebuild();
}

void TableEditDialog::removeColumn(int column)
{
    // The first row's width stands for the table's, so its last column cannot be deleted.
    if (m_rows.empty() || m_rows.front().size() <= 1)
        return;
    collect();
    for (auto& row : m_rows) {
        // Rows may differ in length. Deleting column 2 from rows of 3 and 2 cells leaves both with
        // 2, as the shorter row has nothing there.
        if (column < int(row.size()))
            row.erase(row.begin() + column);
    }
    rebuild();
}

QLineEdit* TableEditDialog::cell(int row, int column) const
{
    // The grid also holds delete buttons, so the cast gives null for them. In a table 3 columns
    // wide, column 3 is the row's delete button.
    auto* item = m_gridLayout->itemAtPosition(row, column);
    return item ? qobject_cast<QLineEdit*>(item->widget()) : nullptr;
}

// Reads the fields back into the working copy; fields standing in for cells a short row lacks
// are not kept.
void TableEditDialog::collect()
{
    for (int row = 0; row < int(m_rows.size()); ++row) {
        for (int column = 0; column < int(m_rows[row].size()); ++column) {
            // A row longer than the first has cells without a field; cell() gives null for them
            // and they keep their old text.
            if (auto* field = cell(row, column))
                m_rows[row][column] = field->text();
        }
    }
}

void TableEditDialog::rebuild()
{
    clearLayoutNow(m_gridLayout);
    // The first row sets how many columns are shown. Shorter rows are filled up with empty fields,
    // and cells beyond this width stay in m_rows unseen.
    const int columns = m_rows.empty() ? 0 : int(m_rows.front().size());
    for (int row = 0; row < int(m_rows.size()); ++row) {
        for (int column = 0; column < columns; ++column) {
            auto* field = new QLineEdit(m_grid);
            field->setFrame(false);
            field->setStyleSheet(QStringLiteral("QLineEdit { border: 1px solid #BDBDBD; padding: 4px; }"));
            if (column < int(m_rows[row].size()))
                field->setText(m_rows[row][column]);
            m_gridLayout->addWidget(field, row, column);
        }
        auto* remove = deleteButton(m_grid, QStringLiteral("删除行"));
        connect(remove, &QToolButton::clicked, this, [this, row] { removeRow(row); });
        // Delete buttons sit just outside the cells: with 2 rows and 3 columns, those for rows go
        // in column 3 and those for columns in row 2. Cell positions therefore equal indexes into
        // m_rows.
        m_gridLayout->addWidget(remove, row, columns);
    }
    for (int column = 0; column < columns; ++column) {
        auto* remove = deleteButton(m_grid, QStringLiteral("删除列"));
        connect(remove, &QToolButton::clicked, this, [this, column] { removeColumn(column); });
        m_gridLayout->addWidget(remove, int(m_rows.size()), column, Qt::AlignHCenter);
    }
}
