// The one notice overlay (busy indicator, progress, toasts, icon notices; each replaces what
// shows) and the snackbar. Keeps its state without any window and draws on the active top-level
// window when there is one. One instance for the process.
#pragma once

#include "framework/one_shot_timer.h"

#include <QObject>
#include <QPointer>
#include <chrono>
#include <memory>
#include <optional>

namespace framework {
class NoticeView;
class SnackbarView;
} // namespace framework

class Overlay : public QObject {
    Q_OBJECT
public:
    enum class Kind { None, Loading, Progress, Toast, Success, Error, Info };
    enum class Mask { None, Dark };

    static constexpr std::chrono::milliseconds kNoticeDuration{2000};
    static constexpr int kSnackbarDurationMs = 3000;

    static Overlay& instance();
    // Test seam: drops the instance; the next instance() starts empty with the default duration.
    static void resetInstance();

    Overlay();
    ~Overlay() override;

    void showLoading(const QString& caption = {}, Mask mask = Mask::None);
    // `value` from 0 to 1.
    void showProgress(double value, const QString& caption = {}, Mask mask = Mask::None);
    void showToast(const QString& text);
    // A toast that stays `lasting` instead of the notice duration.
    void showToast(const QString& text, std::chrono::milliseconds lasting);
    void showSuccess(const QString& text);
    void showError(const QString& text);
    void showInfo(const QString& text);
    // Closes whatever the overlay shows (not the snackbar).
    void dismiss();

    void showSnackbar(
        const QString& title, const QString& message, int durationMs = kSnackbarDurationMs, bool closable = false);
    void closeSnackbar();

    // How long toasts and notices stay (tests shorten it).
    void setNoticeDuration(std::chrono::milliseconds duration);

    Kind kind() const { return m_kind; }
    QString text() const { return m_text; }
    bool isShowing() const { return m_kind != Kind::None; }
    Mask mask() const { return m_mask; }
    double progress() const { return m_progress; }

    bool isSnackbarShowing() const { return m_snackbarShowing; }
    QString snackbarTitle() const { return m_snackbarTitle; }
    QString snackbarMessage() const { return m_snackbarMessage; }

signals:
    void changed();
    void snackbarChanged();

private:
    void show(Kind kind, const QString& text, Mask mask = Mask::None, double progress = 0,
        std::optional<std::chrono::milliseconds> lasting = std::nullopt);
    void render();
    void renderSnackbar();

    Kind m_kind = Kind::None;
    QString m_text;
    Mask m_mask = Mask::None;
    double m_progress = 0;
    std::chrono::milliseconds m_noticeDuration = kNoticeDuration;
    const std::unique_ptr<OneShotTimer> m_noticeTimer = OneShotTimer::create();
    QPointer<framework::NoticeView> m_view;

    bool m_snackbarShowing = false;
    QString m_snackbarTitle;
    QString m_snackbarMessage;
    bool m_snackbarClosable = false;
    const std::unique_ptr<OneShotTimer> m_snackbarTimer = OneShotTimer::create();
    QPointer<framework::SnackbarView> m_snackbarView;
};
