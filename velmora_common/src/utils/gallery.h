// The user's picture and video library: a saved file is copied into the user's Pictures or
// Videos folder under a name that replaces nothing there. Stateless.
#pragma once

#include <QString>
#include <optional>

namespace velmora_common {

class Gallery {
public:
    // Copies `file` as `name` (sanitised; made unique there); the copy's path, or nothing when it
    // could not be saved.
    static std::optional<QString> saveImage(const QString& file, const QString& name);
    static std::optional<QString> saveVideo(const QString& file, const QString& name);
};

} // namespace velmora_common
