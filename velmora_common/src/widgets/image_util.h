// Image views with loading and failure states: a network image through a shared caching loader,
// a local file image, and the package's "add emoji" asset. Views are owned by the caller.
#pragma once

#include <QUrl>
#include <QWidget>
#include <functional>
#include <optional>

class QNetworkAccessManager;

namespace velmora_common {

class ProgressRing;

// How an image fills its box.
enum class ImageFit { Contain, Cover, Fill, FitWidth };

// One image that is loading, shown or failed. Made by ImageUtil.
class LoadingImage : public QWidget {
    Q_OBJECT
public:
    enum class State { Loading, Completed, Failed };

    State state() const { return m_state; }
    // The 15 x 15 box shown while loading and its indicator (absent when the flag is clear).
    QWidget* loadingBox() const { return m_loadingBox; }
    ProgressRing* progress() const { return m_progress; }
    QSize sizeHint() const override;

signals:
    void stateChanged(velmora_common::LoadingImage::State state);

protected:
    friend class ImageUtil;
    LoadingImage(std::optional<qreal> width, std::optional<qreal> height, ImageFit fit, bool showProgress,
        std::function<QWidget*()> errorWidget);
    void setProgress(qint64 received, qint64 total);
    void complete(const QImage& image);
    void fail();
    void paintEvent(QPaintEvent* event) override;

private:
    void clearChild();

    std::optional<qreal> m_width;
    std::optional<qreal> m_height;
    ImageFit m_fit;
    std::function<QWidget*()> m_errorWidget;
    State m_state = State::Loading;
    QWidget* m_loadingBox = nullptr;
    ProgressRing* m_progress = nullptr;
    QWidget* m_errorView = nullptr;
    QImage m_image;
};

class ImageUtil {
public:
    // A network image; `cacheWidth` is accepted and changes nothing. Only http(s) addresses load.
    static LoadingImage* networkImage(const QUrl& url, std::optional<qreal> width, std::optional<qreal> height = {},
        ImageFit fit = ImageFit::Contain, std::function<QWidget*()> errorWidget = {}, bool loadProgress = true,
        std::optional<int> cacheWidth = {});
    // A local file image fitted to its width.
    static LoadingImage* fileImage(const QString& file, qreal height, qreal width);
    // The asset image "ic_add_emoji".
    static QWidget* assetImage();

    // The shared caching loader (UI thread only).
    static QNetworkAccessManager& loader();
};

} // namespace velmora_common
