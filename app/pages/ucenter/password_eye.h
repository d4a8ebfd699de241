// The eye at the end of the user centre's password fields, in the hint grey on either theme.
#pragma once

#include "components/common/icon_image.h"

#include <QIcon>

// The crossed-out eye when `crossed`, else the open eye.
inline QIcon passwordEyeIcon(bool crossed)
{
    return tintedQIcon(crossed ? QStringLiteral("assets/icons/eye_off.svg") : QStringLiteral("assets/icons/eye.svg"),
        QColor(0x8E, 0x9A, 0xB0), 18);
}
