// One layer of a knowledge panel: its header (icon, title, help, arrow, filtering spinner, "+"),
// the select-all row and the file rows. Rebuilt when the state's layers change; a live
// replacement redraws one row. Owned by the panel's list.
#pragma once

#include <QFrame>
#include <QPointer>
#include <vector>

class KgComState;
class KgFileCard;
class QVBoxLayout;

class KgLayerSection : public QFrame {
    Q_OBJECT
public:
    KgLayerSection(KgComState* state, int layer, QWidget* parent = nullptr);

    void rebuild();
    // The record at `index` changed in place.
    void updateRow(int index);

    int layer() const { return m_layer; }
    const std::vector<KgFileCard*>& cards() const { return m_cards; }

private:
    QWidget* header();
    QWidget* selectAllRow();
    KgFileCard* card(int index);

    QPointer<KgComState> m_state;
    const int m_layer;
    QVBoxLayout* m_column;
    std::vector<KgFileCard*> m_cards;
};
