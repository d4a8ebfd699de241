// The "编辑表格" dialog: a grid of one-line fields over a working copy of a table's cells, with
// row and column delete buttons, "添加行", "添加列" and "保存". Closing it any other way than
// "保存" rejects it. Owned by the table block that opens it.
#pragma once

#include <QDialog>
#include <vector>

class QGridLayout;
class QLineEdit;

class TableEditDialog : public QDialog {
    Q_OBJECT
public:
    TableEditDialog(const std::vector<std::vector<QString>>& rows, QWidget* parent = nullptr);

    // The working copy, row by row.
    std::vector<std::vector<QString>> rows() const;

    void addRow();
    void addColumn();
    void removeRow(int row);
    void removeColumn(int column);
    QLineEdit* cell(int row, int column) const;

private:
    void collect();
    void rebuild();

    std::vector<std::vector<QString>> m_rows;
    QWidget* m_grid = nullptr;
    QGridLayout* m_gridLayout = nullptr;
};
