// An image from the application's assets, scaled to cover its box (width, and height when given;
// else the image's own proportions). Lists use "assets/images/none.png" at width 75 for their
// empty state. Owned by its parent.
#pragma once

#include <QPixmap>
#include <QWidget>
#include <optional>

class ImageWidget : public QWidget {
    Q_OBJECT
public:
    ImageWidget(
        const QString& assetPath, qreal width, std::optional<qreal> height = std::nullopt, QWidget* parent = nullptr);

    bool isNull() const { return m_image.isNull(); }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPixmap m_image;
};
