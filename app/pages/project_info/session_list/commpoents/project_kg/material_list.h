// The scrolling column of material rows, built as they come into view: the first batch at once,
// the next whenever less than one screen of rows is left below the visible part, so the cost of
// a reload and of scrolling does not grow with the library. The bar is always shown. Owned by its
// page; the page's builder makes each row.
#pragma once

#include <QScrollArea>
#include <functional>

class QVBoxLayout;

class MaterialList : public QScrollArea {
    Q_OBJECT
public:
    static constexpr int kBatch = 30;

    explicit MaterialList(std::function<QWidget*(int index)> buildRow, QWidget* parent = nullptr);

    // Drops the rows and builds the first batch of `count` rows.
    void reset(int count);
    int rowCount() const { return m_count; }
    int builtRows() const { return m_built; }

private:
    void fill();

    std::function<QWidget*(int index)> m_buildRow;
    QWidget* m_content;
    QVBoxLayout* m_column;
    int m_count = 0;
    int m_built = 0;
};
