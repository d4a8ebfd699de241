// The user's picture and video library: a saved file is copied into the user's Pictures or
// Videos folder under a name that replaces nothing there. Stateless.
#pragma once

#include <QString>
#include <optional>

namespace velmora_common {

class Gallery {
public:
    // The saved copy's path, or nothing when it could not be saved.
    static std::optional<QString> saveImage(const QString& file);
    static std::optional<QString> saveVideo(const QString& file);
};

} // namespace velmora_common
