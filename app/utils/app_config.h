// Layout constants shared by several pages.
#pragma once

#include <QtGlobal>

class AppConfig {
public:
    // The heading font size of the wallet pages: 16, scaled by the screen adaptation; fixed at
    // its first use.
    static qreal fontSizeHead();
};
