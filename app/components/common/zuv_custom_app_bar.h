// The page title bar of many pages: a box in the bar colour with rounded corners holding the
// leading view, the bold title (cut with an ellipsis) with an optional suffix, and an optional
// trailing view. Also the preferred heights of the two plain app bars. Owned by its page.
#pragma once

#include <QColor>
#include <QWidget>
#include <optional>

class ElidedLabel;

// Preferred heights of the pages' plain app bars.
struct MyAppBar {
    static constexpr int kPreferredHeight = 44;
};
struct CustomAppBar {
    static constexpr int kPreferredHeight = 56;
};

class ZuvCustomAppBar : public QWidget {
    Q_OBJECT
public:
    static constexpr int kBarHeight = 56;

    struct Options {
        QString title;
        std::optional<QColor> barColor; // default: the theme's background, following the theme
        qreal radius = 0;
        QWidget* leading = nullptr;
        QWidget* titleSuffix = nullptr;
        QWidget* trailing = nullptr;
    };

    explicit ZuvCustomAppBar(const Options& options, QWidget* parent = nullptr);

    ElidedLabel* titleLabel() const { return m_title; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    std::optional<QColor> m_barColor;
    qreal m_radius;
    ElidedLabel* m_title;
};
