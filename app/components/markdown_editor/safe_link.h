// Opens links from documents and answers with the system's handler, but only http, https and
// mailto addresses; anything else is refused with a toast.
#pragma once

#include <QString>

namespace SafeLink {

bool isOpenable(const QString& url);
// True when the link was handed to the system.
bool open(const QString& url);

} // namespace SafeLink
