// The frame of the start-point dialogs ("个性化模块", "模板列表", "模板编辑"): its design's size (the
// window less a margin where that is smaller), a bold title with a close icon at its right (closing the top dialog) and
// the body below.
#pragma once

#include <QSize>
#include <QString>

class QWidget;

namespace dialog_frame {

inline constexpr QSize kLargeDialog{914, 600};

// Takes `body` into a new frame of `size` at most.
QWidget* framed(const QString& title, QWidget* body, QSize size = kLargeDialog);

} // namespace dialog_frame
