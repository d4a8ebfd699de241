// The layout of an answer's expert panes: side by side while each keeps its minimum width, else
// as many to a row as keep it (one pane a row at the narrowest), rows below each other.
#pragma once

#include <QLayout>
#include <QList>

class ExpertPaneGrid : public QLayout {
public:
    explicit ExpertPaneGrid(int minColumnWidth, int spacing);
    ~ExpertPaneGrid() override;

    // The panes to a row at `width`.
    int columnsAt(int width) const;

    void addItem(QLayoutItem* item) override;
    int count() const override { return int(m_items.size()); }
    QLayoutItem* itemAt(int index) const override { return m_items.value(index); }
    QLayoutItem* takeAt(int index) override;
    QSize sizeHint() const override;
    QSize minimumSize() const override;
    bool hasHeightForWidth() const override { return true; }
    int heightForWidth(int width) const override;
    void setGeometry(const QRect& rect) override;

private:
    int columnWidth(int width) const;
    int rowHeight(int from, int columns, int columnWidth) const;

    QList<QLayoutItem*> m_items;
    int m_minColumnWidth;
};
