/*
 * Turns the argument list into a GalleryOptions in one pass from left to right. Plain flags take
 * one argument, while the other names use up the next one as their value, which the helpers turn
 * into a size or point. The first bad value ends the pass with an empty optional and a text in
 * `error`. Whether the options fit together is judged after the last one, so a mode and its scene
 * may come in either order.
 */
#include "gallery_options.h"

#include <QJsonDocument>
#include <QJsonObject>

namespace {

// Wants two positive numbers around a lower-case x: "1200x800" is read as 1200 by 800, while
// "1200", "1200x" and "0x800" give nothing.
std::optional<QSize> galleryParseSize(const QString& text)
{
    const QStringList parts = text.split(u'x');
    bool wide = false, high = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int width = parts[0].toInt(&wide), height = parts[1].toInt(&high);
    if (!wide || !high || width <= 0 || height <= 0)
        return std::nullopt;
    return QSize(width, height);
}

// Unlike a size, a point may hold zero or negative numbers: "0,-5" is accepted, "10" and "10,a"
// are not.
std::optional<QPoint> galleryParsePoint(const QString& text)
{
    const QStringList parts = text.split(u',');
    bool okX = false, okY = false;
    if (parts.size() != 2)
        return std::nullopt;
    const int x = parts[0].toInt(&okX), y = parts[1].toInt(&okY);
    if (!okX || !okY)
        return std::nullopt;
    return QPoint(x, y);
}

} // namespace

// Written by hand apart from parse, so an option added there needs its line here too.
QString GalleryOptions::usage()
{
    return QStringLiteral(
        "usage: tavrix-gallery --route <name> --out <file.png> [--args <JSON object>]\n"
        "                      [--size <W>x<H>] [--settle <ms>] [--click <x>,<y>]\n"
        "                      [--expect <class or object name>[.<property>]]... [--dark]\n"
        "       tavrix-gallery --dialog <scene> --out <file.png> [--size <W>x<H>]\n"
        "       tavrix-gallery --check-dialogs [--dialog <scene>] [--shard <i>/<n>]\n"
        "       tavrix-gallery --check-note-button [--dialog <scene>] [--shard <i>/<n>]\n"
        "       tavrix-gallery --check-contrast [--dialog <scene or route>] [--dark] [--shard <i>/<n>]\n"
        "       tavrix-gallery --list\n");
}

std::optional<GalleryOptions> GalleryOptions::parse(const QStringList& arguments, QString* error)
{
    GalleryOptions options;
    // `error` must point to a string, as each failure writes its text there; on success it is left
    // alone.
    const auto fail = [error](const QString& text) {
        *error = text;
        return std::nullopt;
    };
    for (qsizetype i = 0; i < arguments.size(); ++i) {
        const QString& name = arguments[i];
        if (name == QLatin1String("--list")) {
            options.list = true;
            continue;
        }
        if (name == QLatin1String("--check-dialogs")) {
            options.checkDialogs = true;
            continue;
        }
        if (name == QLatin1String("--check-note-button")) {
            options.checkNoteButton = true;
            continue;
        }
        if (name == QLatin1String("--check-contrast")) {
            options.checkContrast = true;
            continue;
        }
        if (name == QLatin1String("--dark")) {
            options.dark = true;
            continue;
        }
        // The flags have been dealt with above, so a name in last place lacks its value.
        if (i + 1 >= arguments.size())
            return fail(name + QStringLiteral(" needs a value"));
        // Moves i past the value so that the loop does not read it as an option. A leading minus
        // is no obstacle, so --click can take "-5,10".
        const QString value = arguments[++i];
        if (name == QLatin1String("--route")) {
            options.route = value;
        } else if (name == QLatin1String("--dialog")) {
            options.dialog = value;
        } else if (name == QLatin1String("--out")) {
            options.out = value;
        } else if (name == QLatin1String("--args")) {
            const QJsonDocument document = QJsonDocument::fromJson(value.toUtf8());
            // Text that does not parse gives a null document, so it is refused here just like an
            // array.
            if (!document.isObject())
                return fail(QStringLiteral("--args must be a JSON object"));
            options.arguments = document.object().toVariantMap();
        } else if (name == QLatin1String("--size")) {
            const auto size = galleryParseSize(value);
            if (!size)
                return fail(QStringLiteral("--size must be <width>x<height>"));
            options.size = *size;
        } else if (name == QLatin1String("--settle")) {
            bool ok = false;
            const int ms = value.toInt(&ok);
            if (!ok || ms < 0)
                return fail(QStringLiteral("--settle must be milliseconds"));
            options.settle = std::chrono::milliseconds(ms);
        } else if (name == QLatin1String("--shard")) {
            const auto shard = Shard::parse(value);
            if (!shard)
                return fail(QStringLiteral("--shard must be <i>/<n>, 1 <= i <= n"));
            options.shard = *shard;
        } else if (name == QLatin1String("--expect")) {
            // Appends, so each --expect adds a condition, whereas repeating another option
            // replaces its earlier value.
            options.expected.append(value);
        } else if (name == QLatin1String("--click")) {
            options.click = galleryParsePoint(value);
            if (!options.click)
                return fail(QStringLiteral("--click must be <x>,<y>"));
        } else {
            return fail(QStringLiteral("unknown option ") + name);
        }
    }
    // Equal emptiness means that both or neither of route and dialog were given; a picture needs
    // exactly one of them and an output. The list and check modes skip this, so --check-dialogs
    // works alone or narrowed by --dialog.
    if (!options.list && !options.checkDialogs && !options.checkNoteButton && !options.checkContrast
        && (options.route.isEmpty() == options.dialog.isEmpty() || options.out.isEmpty()))
        return fail(QStringLiteral("--out and one of --route and --dialog are required"));
    return options;
}
