// One section card of the start-point and template edit forms: a round badge, the bold title with
// optional controls after it, an optional grey subtitle and the input below at full width.
#pragma once

#include <QString>

class QWidget;

namespace form_section {

QWidget* card(const QString& title, QWidget* titleExtra, const QString& subtitle, QWidget* content);

} // namespace form_section
