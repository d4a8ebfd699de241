// Shows one image of the IM side's assets (":/velmora_common/" + path) at a size, tinted and
// faded as asked; a tap anywhere on it runs its tap callback. Owned by its parent widget.
#pragma once

#include <QColor>
#include <QPixmap>
#include <QWidget>
#include <functional>
#include <optional>

namespace velmora_common {

class ImageView : public QWidget {
    Q_OBJECT
public:
    explicit ImageView(QString name, std::optional<qreal> width = std::nullopt,
        std::optional<qreal> height = std::nullopt, std::optional<QColor> color = std::nullopt, qreal opacity = 1,
        std::function<void()> onTap = {}, QWidget* parent = nullptr);

    // The resource path of an asset path such as "assets/images/ic_file_pdf.webp".
    static QString resourcePath(const QString& name);

    const QString& name() const { return m_name; }
    // Whether the asset was found and decoded.
    bool isLoaded() const { return !m_pixmap.isNull(); }
    QSize sizeHint() const override;

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_name;
    QPixmap m_pixmap;
    std::optional<qreal> m_width;
    std::optional<qreal> m_height;
    std::optional<QColor> m_color;
    qreal m_opacity;
    std::function<void()> m_onTap;
};

} // namespace velmora_common
