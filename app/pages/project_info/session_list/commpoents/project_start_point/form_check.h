// The check the start-point form and the template editor make before they send: the first entry
// missing is named in a toast.
#pragma once

class BgItems;
class QString;

namespace form_check {

// Checks the template name (when `templateName` is given), the target, the frame and that there is
// a background item, in that order; false after the toast naming the first one missing.
bool complete(const QString* templateName, const QString& target, const QString& analysis, const BgItems& bg);

} // namespace form_check
