// Opens links from documents and answers with the system's handler, but only http and https
// addresses, and mailto addresses where the caller shows document links; anything else is refused
// with a toast, as is a link the system cannot open. A mailto address is rebuilt with its recipient, "to", "subject"
// and "body" only (no "attach", "cc" or anything else a mail program might act on).
#pragma once

#include <QString>
#include <QUrl>
#include <optional>

namespace SafeLink {

enum class Mailto { Refused, Allowed };

// The address to hand to the system, or nothing when it is refused.
std::optional<QUrl> openable(const QString& url, Mailto mailto = Mailto::Refused);
// True when the link was handed to the system.
bool open(const QString& url, Mailto mailto = Mailto::Refused);

} // namespace SafeLink
