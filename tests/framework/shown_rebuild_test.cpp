// A view rebuilt while it is seen: no frame shows the widgets it added before they are laid out.
#include "framework/controller.h"

#include <QLabel>
#include <QScrollArea>
#include <QSet>
#include <QVBoxLayout>
#include <await.h>
#include <gtest/gtest.h>

using testing_support::waitUntil;

namespace {

constexpr int kRowHeight = 24; // not the 30 pixels of a new child widget

// Records every paint of a row that is not laid out: not at its fixed height, or not wholly inside
// a card of the height its rows need.
class RowPaints : public QObject {
public:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() != QEvent::Paint)
            return false;
        const auto* row = static_cast<QWidget*>(watched);
        const QWidget* card = row->parentWidget();
        if (row->height() != kRowHeight || !card->rect().contains(row->geometry())
            || card->height() < card->minimumSizeHint().height())
            ++misplaced;
        painted.insert(watched);
        return false;
    }
    int misplaced = 0;
    QSet<const QObject*> painted; // the rows painted since the last rebuild
};

// A list of cards in a scroll area, as the conversation list and the member page are: the
// rebuild replaces every card, each a column of fixed-height rows.
class CardList : public QWidget {
public:
    explicit CardList(Controller* controller)
    {
        auto* holder = new QWidget;
        m_cards = new QVBoxLayout(holder);
        auto* scroll = new QScrollArea;
        scroll->setWidgetResizable(true);
        scroll->setWidget(holder);
        (new QVBoxLayout(this))->addWidget(scroll);
        controller->watchShown(this, [this] { rebuild(); });
        rebuild();
    }
    int cards = 1;
    RowPaints paints;

private:
    void rebuild()
    {
        paints.painted.clear();
        while (QLayoutItem* item = m_cards->takeAt(0)) {
            delete item->widget();
            delete item;
        }
        for (int c = 0; c < cards; ++c) {
            auto* card = new QWidget;
            auto* rows = new QVBoxLayout(card);
            for (int r = 0; r < 3; ++r) {
                auto* row = new QLabel(QStringLiteral("第 %1 组第 %2 行").arg(c).arg(r));
                row->setFixedHeight(kRowHeight);
                row->installEventFilter(&paints);
                rows->addWidget(row);
            }
            m_cards->addWidget(card);
        }
        m_cards->addStretch();
    }
    QVBoxLayout* m_cards;
};

} // namespace

// Whether the rebuild is over and every row in sight has been painted since (and there is one).
bool rowsInSightPainted(const CardList& view)
{
    if (!view.updatesEnabled())
        return false;
    int inSight = 0;
    for (const QLabel* row : view.findChildren<QLabel*>()) {
        if (row->visibleRegion().isEmpty())
            continue;
        ++inSight;
        if (!view.paints.painted.contains(row))
            return false;
    }
    return inSight > 0;
}

TEST(ShownRebuild, AViewRebuiltInSightPaintsItsNewRowsOnlyLaidOut)
{
    Controller controller;
    CardList view(&controller);
    view.resize(400, 600);
    view.show();
    ASSERT_TRUE(waitUntil([&] { return rowsInSightPainted(view); }));
    for (int cards : {12, 3, 20}) {
        view.cards = cards;
        controller.update();
        ASSERT_TRUE(waitUntil([&] { return rowsInSightPainted(view); })) << cards << " cards";
    }
    EXPECT_EQ(view.paints.misplaced, 0);
    EXPECT_TRUE(view.updatesEnabled());
}
