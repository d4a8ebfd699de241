// One layer of a knowledge panel: its header (icon, title, help, arrow, filtering spinner, "+"),
// the select-all row and the file rows (a KgFileColumn: only the rows in view exist). Rebuilt when
// the state's layers change; a live replacement redraws one row. Owned by the panel's list.
#pragma once

#include <QFrame>
#include <QPointer>

class KgComState;
class KgFileCard;
class KgFileColumn;
class QVBoxLayout;

class KgLayerSection : public QFrame {
    Q_OBJECT
public:
    KgLayerSection(KgComState* state, int layer, QWidget* parent = nullptr);

    void rebuild();
    // The record at `index` changed in place.
    void updateRow(int index);

    int layer() const { return m_layer; }
    // The file rows; nullptr while the layer is closed or not drawn.
    KgFileColumn* files() const { return m_files; }
    // The built row of record `index`, or nullptr (out of view, or no rows).
    KgFileCard* card(int index) const;

private:
    QWidget* header();
    QWidget* selectAllRow();

    QPointer<KgComState> m_state;
    const int m_layer;
    QVBoxLayout* m_column;
    KgFileColumn* m_files = nullptr;
};
