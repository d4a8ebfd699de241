// The runner's top-level window: titled "澜川知策", opened at the DPI-scaled origin and size; the
// application mounts its views inside it. Closing it ends the run. Owned by the runner's main.
#pragma once

#include <QWidget>

class TopLevelWindow : public QWidget {
    Q_OBJECT
public:
    static constexpr const char* kTitle = "澜川知策";

    TopLevelWindow();
};
