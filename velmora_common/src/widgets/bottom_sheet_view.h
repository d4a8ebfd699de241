// The IM side's bottom sheet: a group of white rows that reads as one card with rounded outer
// corners, and a separate cancel row under it, 10 units from the window's sides and bottom.
// A row's tap first closes the sheet, then runs the row's action. Opened through the Router.
#pragma once

#include "widgets/chat/chat_values.h"

#include <QList>
#include <QWidget>
#include <functional>
#include <optional>

namespace velmora_common {

struct SheetItem {
    QString label;
    // Asset path of an icon shown before the label ("assets/images/..."); none: text only.
    std::optional<QString> icon;
    std::function<void()> onTap;
    // The row's own corners; none: from its place in the group.
    std::optional<CornerRadii> borderRadius;
    // The row's own alignment; none: the sheet's.
    std::optional<Qt::Alignment> alignment;
};

// One row: 56 units high, white with its corners, an optional divider at its bottom.
class SheetRowView : public QWidget {
    Q_OBJECT
public:
    SheetRowView(const SheetItem& item, CornerRadii radii, bool line, Qt::Alignment alignment,
        std::function<void()> onTap, QWidget* parent = nullptr);

    const CornerRadii& radii() const { return m_radii; }
    bool hasLine() const { return m_line; }
    Qt::Alignment alignment() const { return m_alignment; }
    const QString& label() const { return m_label; }

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_label;
    CornerRadii m_radii;
    bool m_line;
    Qt::Alignment m_alignment;
    std::function<void()> m_onTap;
    bool m_pressed = false;
};

class BottomSheetView : public QWidget {
    Q_OBJECT
public:
    explicit BottomSheetView(QList<SheetItem> items, std::optional<Qt::Alignment> mainAxisAlignment = std::nullopt,
        QWidget* parent = nullptr);

    // The item rows in order, then the cancel row.
    QList<SheetRowView*> rows() const { return m_rows; }
    SheetRowView* cancelRow() const { return m_cancel; }

protected:
    // A press between the rows counts as a press outside the sheet.
    void mousePressEvent(QMouseEvent* event) override;

private:
    QList<SheetRowView*> m_rows;
    SheetRowView* m_cancel = nullptr;
};

} // namespace velmora_common
