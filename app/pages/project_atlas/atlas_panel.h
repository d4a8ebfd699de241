// The atlas's sliding panel of one category: a dialog over the window (top and bottom 20 % of its
// height free, 30 % of its width free on the side of the tap and 5 pixels on the other) that fades
// in, with the category's name and one row per project, row i added (i + 1) × 300 ms after the
// panel opened and moving in from the side of the tap. A press outside closes it.
#pragma once

#include "pages/project_atlas/project_atlas_controller.h"

#include <QWidget>

class QVBoxLayout;

namespace atlas_panel {

// When row `index` is added, in ms after the panel opened.
int rowDelayMs(int index);
// The horizontal offset of a row at animation progress `t` (0 to 1): 100 pixels × (1 − s),
// s = 0 while t < 0.2, else (t − 0.2) × 1.25; negative (to the left) after a tap in the left half.
double rowOffset(double t, bool tappedLeft);
// Opens the panel of `category`.
void show(const AtlasCategory& category, bool tappedLeft);

} // namespace atlas_panel

class AtlasPanel : public QWidget {
    Q_OBJECT
public:
    AtlasPanel(AtlasCategory category, bool tappedLeft, QWidget* parent = nullptr);

    // The rows added so far.
    int rowCount() const { return m_added; }
    QWidget* card() const { return m_card; }

protected:
    void resizeEvent(QResizeEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;

private:
    void addRow(int index);

    AtlasCategory m_category;
    bool m_tappedLeft;
    QWidget* m_card;
    QVBoxLayout* m_rows;
    int m_added = 0;
};
