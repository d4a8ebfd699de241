// The expert panel's question before a send when the project's AI knowledge base has no ticked
// file: a half-transparent layer over the window with a white card "系统提示", "取消" and "继续".
#pragma once

#include <QCoroTask>

class QWidget;

namespace association_overlay {

// Shows the overlay over `window` (else the active or the first shown window); true for "继续". The overlay
// goes when either button is pressed, or when `window` goes.
QCoro::Task<bool> showOverlayDialog(QWidget* window = nullptr);

} // namespace association_overlay
