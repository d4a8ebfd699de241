// The file rows of one open layer, built only while they are in view. The column is as tall as
// all its rows at one row pitch (the rows of a face have one shape, so one height: the first
// row's); a row exists as a KgFileCard only while it lies within the visible part of the column
// (clipped by every widget around it) or `kRealiseMargin` beyond it. Scrolling any scroll area
// around the column, or a change of its size or place, builds the rows that came into view and
// drops those that left, so a load costs what is on screen whatever the layer holds. Built anew
// by its section on every rebuild; owned by it.
#pragma once

#include <QPointer>
#include <QWidget>
#include <map>

class KgComState;
class KgFileCard;

class KgFileColumn : public QWidget {
    Q_OBJECT
public:
    static constexpr int kSpacing = 2;
    // How far beyond the visible part rows are kept built (a wheel step or two).
    static constexpr int kRealiseMargin = 160;

    KgFileColumn(KgComState* state, int layer, QWidget* parent = nullptr);

    int rowCount() const { return m_count; }
    // The built row of record `index`, or nullptr while it is out of view.
    KgFileCard* card(int index) const;
    // The record at `index` changed in place: its row, when built, shows it.
    void updateRow(int index);

protected:
    void resizeEvent(QResizeEvent* event) override;
    void moveEvent(QMoveEvent* event) override;
    void showEvent(QShowEvent* event) override;

private:
    // Builds the rows in view and drops the others.
    void realise();
    // The part of the column not clipped by the widgets around it, in its own coordinates.
    QRect visiblePart() const;
    KgFileCard* build(int index);
    void place(int index, QWidget* row) const;
    void followScrolling();
    void orderFocus();

    QPointer<KgComState> m_state;
    const int m_layer;
    const int m_count;
    int m_pitch = 0;
    std::map<int, KgFileCard*> m_cards; // by record index
};
