// The scrolling list of a panel's four layer sections (the bar always shown). Rebuilds its
// sections when the state's layers change and redraws one row on a live replacement. Owned by
// its panel.
#pragma once

#include <QScrollArea>
#include <array>

class KgComState;
class KgLayerSection;

class KgLayerList : public QScrollArea {
    Q_OBJECT
public:
    explicit KgLayerList(KgComState* state, QWidget* parent = nullptr);

    KgLayerSection* section(int layer) const { return m_sections[size_t(layer)]; }

private:
    std::array<KgLayerSection*, 4> m_sections{};
};
