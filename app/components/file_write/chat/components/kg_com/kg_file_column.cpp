#include "components/file_write/chat/components/kg_com/kg_file_column.h"

#include "components/file_write/chat/components/kg_com/kg_com_dialogs.h"
#include "components/file_write/chat/components/kg_com/kg_com_state.h"
#include "components/file_write/chat/components/kg_com/kg_file_card.h"

#include <QAbstractScrollArea>
#include <QApplication>
#include <QScrollBar>
#include <QTimer>

KgFileColumn::KgFileColumn(KgComState* state, int layer, QWidget* parent)
    : QWidget(parent)
    , m_state(state)
    , m_layer(layer)
    , m_count(state ? int(state->kgData[size_t(layer)].size()) : 0)
{
    setObjectName(QStringLiteral("kgFileColumn"));
    setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
    if (m_count == 0) {
        setFixedHeight(0);
        return;
    }
    // The first row gives the pitch; it stays built while it is in view.
    KgFileCard* first = build(0);
    m_pitch = first->sizeHint().height() + kSpacing;
    place(0, first);
    setFixedHeight(m_count * m_pitch - kSpacing);
}

KgFileCard* KgFileColumn::card(int index) const
{
    const auto it = m_cards.find(index);
    return it == m_cards.end() ? nullptr : it->second;
}

void KgFileColumn::updateRow(int index)
{
    if (KgFileCard* row = card(index); row && m_state)
        row->setRecord(m_state->kgData[size_t(m_layer)][size_t(index)]);
}

void KgFileColumn::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    for (const auto& [index, row] : m_cards)
        place(index, row);
    realise();
}

void KgFileColumn::moveEvent(QMoveEvent* event)
{
    QWidget::moveEvent(event);
    realise();
}

void KgFileColumn::showEvent(QShowEvent* event)
{
    QWidget::showEvent(event);
    followScrolling();
    realise();
    // Again once the layout has placed the column and the sections around it.
    QTimer::singleShot(0, this, &KgFileColumn::realise);
}

void KgFileColumn::followScrolling()
{
    for (QWidget* up = parentWidget(); up; up = up->parentWidget()) {
        if (auto* area = qobject_cast<QAbstractScrollArea*>(up)) {
            // The area moves its contents first (it connected earlier), then the rows follow.
            QScrollBar* bar = area->verticalScrollBar();
            connect(bar, &QScrollBar::valueChanged, this, &KgFileColumn::realise, Qt::UniqueConnection);
            connect(bar, &QScrollBar::rangeChanged, this, &KgFileColumn::realise, Qt::UniqueConnection);
        }
    }
}

QRect KgFileColumn::visiblePart() const
{
    QRect part = rect();
    QPoint offset; // this column's place in the ancestor reached so far
    for (const QWidget* w = this; w->parentWidget() && !w->isWindow(); w = w->parentWidget()) {
        offset += w->pos();
        part &= w->parentWidget()->rect().translated(-offset);
    }
    return part;
}

void KgFileColumn::realise()
{
    if (!m_state || m_count == 0 || !isVisible())
        return;
    const QRect part = visiblePart();
    int first = 0;
    int last = -1; // nothing in view
    if (!part.isEmpty()) {
        first = std::max(0, (part.top() - kRealiseMargin) / m_pitch);
        last = std::min(m_count - 1, (part.bottom() + kRealiseMargin) / m_pitch);
    }
    const QWidget* focused = QApplication::focusWidget();
    for (auto it = m_cards.begin(); it != m_cards.end();) {
        KgFileCard* row = it->second;
        // A row holding the focus stays until the focus leaves it.
        if ((it->first < first || it->first > last) && !(focused && row->isAncestorOf(focused))) {
            row->hide();
            row->deleteLater(); // it may be the sender of the call that got here
            it = m_cards.erase(it);
        } else {
            ++it;
        }
    }
    const int lastBuilt = m_cards.empty() ? -1 : m_cards.rbegin()->first;
    bool builtAbove = false;
    for (int index = first; index <= last; ++index) {
        if (m_cards.count(index))
            continue;
        builtAbove = builtAbove || index < lastBuilt;
        build(index)->show();
    }
    if (builtAbove)
        orderFocus();
}

KgFileCard* KgFileColumn::build(int index)
{
    auto* row = new KgFileCard(m_state->settings, m_state->kgData[size_t(m_layer)][size_t(index)], this);
    m_cards[index] = row;
    place(index, row);
    const int layer = m_layer;
    QPointer<KgComState> state = m_state;
    // Only the row built for `index` speaks for it: a dropped one may still be on its way out.
    connect(row, &KgFileCard::toggleRequested, this, [this, row, state, layer, index] {
        if (state && card(index) == row)
            state->checkChange(layer, index);
    });
    connect(row, &KgFileCard::previewRequested, this, [row, state] {
        if (state)
            kg_dialogs::preview(state, row->record());
    });
    connect(row, &KgFileCard::renameRequested, this, [row, state, layer] {
        if (state)
            kg_dialogs::rename(state, row->record(), layer);
    });
    connect(row, &KgFileCard::deleteRequested, this, [row, state, layer] {
        if (state)
            kg_dialogs::confirmDelete(state, row->record(), layer);
    });
    return row;
}

void KgFileColumn::place(int index, QWidget* row) const
{
    row->setGeometry(0, index * m_pitch, width(), std::max(0, m_pitch - kSpacing));
}

// Rows built above others came last into the focus chain: Tab walks the rows top to bottom.
void KgFileColumn::orderFocus()
{
    QWidget* previous = nullptr;
    for (const auto& [index, row] : m_cards) {
        for (QWidget* w : row->findChildren<QWidget*>()) {
            if (!(w->focusPolicy() & Qt::TabFocus))
                continue;
            if (previous)
                QWidget::setTabOrder(previous, w);
            previous = w;
        }
    }
}
