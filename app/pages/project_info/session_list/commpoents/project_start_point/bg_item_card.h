// The card of one background item (278 wide): its close control, the entry list (at most 100
// high, scrolling), the upload cell (a spinner while the item is busy), on the start-point form
// the cell "从知识库选择", and the remark field. Rebuilt whole by its form on every change.
#pragma once

#include "pages/project_info/session_list/commpoents/project_start_point/bg_items.h"

#include <QWidget>
#include <functional>

class QLayout;

class BgItemCard : public QWidget {
    Q_OBJECT
public:
    static constexpr int kWidth = 278;
    static constexpr int kHeight = 252;
    static constexpr int kFilesMaxHeight = 100;

    // `openPicker` (start-point form only) opens the knowledge picker for the item's index.
    BgItemCard(BgItems& items, int index, std::function<void(int index)> openPicker, QWidget* parent = nullptr);

    // The name an entry shows: its "name", else the last "/" segment of its "file".
    static QString entryName(const Json& entry);

private:
    QWidget* filesBox(const Json& files);
    QWidget* entryRow(const Json& entry);
    QWidget* actionRow(bool loading);
    void pickFile();

    BgItems& m_items;
    int m_index;
    std::function<void(int index)> m_openPicker;
};

// Fills `flow` (emptied first) with a card for every item and, last, the add card (278 x 252: a
// plus sign over "新增背景信息"); the cards are children of `parent`. `openPicker` as for BgItemCard.
void fillBgItemCards(QLayout* flow, QWidget* parent, BgItems& items, std::function<void(int index)> openPicker);
