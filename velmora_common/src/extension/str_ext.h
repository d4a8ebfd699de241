// Text helpers of the IM side: a text as a view, an asset name as an image view, and line breaks
// allowed between any two user-perceived characters. Stateless.
#pragma once

#include <QString>

namespace velmora_common {

class TextView;
class ImageView;

class StrExt {
public:
    // A TextView of the text with no style; owned by the caller.
    static TextView* toText(const QString& text);
    // An ImageView of the asset the text names, at opacity 1; owned by the caller.
    static ImageView* toImage(const QString& name);
    // The text with U+200B between every two grapheme clusters.
    static QString fixAutoLines(const QString& text);
};

} // namespace velmora_common
