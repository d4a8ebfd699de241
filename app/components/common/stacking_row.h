// A row of parts side by side, or one above the other where the row is narrower than its parts
// need side by side (`stackBelow`), so that no part is squeezed under its usable width. Owned by
// its parent; the parts go into rowLayout().
#pragma once

#include <QWidget>
#include <functional>

class QBoxLayout;

class StackingRow : public QWidget {
public:
    explicit StackingRow(int stackBelow, QWidget* parent = nullptr);

    QBoxLayout* rowLayout() const { return m_layout; }
    bool stacked() const;
    // As narrow as its widest part: narrower than its parts side by side, it stacks them.
    QSize minimumSizeHint() const override;
    // `react` runs whenever the row turns from one arrangement to the other.
    void onStacked(std::function<void(bool stacked)> react) { m_onStacked = std::move(react); }

protected:
    void resizeEvent(QResizeEvent* event) override;

private:
    int m_stackBelow;
    std::function<void(bool)> m_onStacked;
    QBoxLayout* m_layout;
};
