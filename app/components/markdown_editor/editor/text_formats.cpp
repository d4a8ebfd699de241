/*
 * Stores delta attributes in QTextDocument formats so that they can be read back, and derives the
 * visible look from them. Inline attributes and embeds are kept as JSON in custom format
 * properties, and fonts and colours are only their display; line attributes are spread over block
 * format, block properties and list membership. charFormat() pairs with inlineAttributes(),
 * embedFormat() with embed(), and setLineAttributes() with lineAttributes(), so a change to one
 * side of a pair needs the matching change on the other. Text takes part of its look from its
 * line, which is why setLineAttributes() also restyles the text.
 */
#include "components/markdown_editor/editor/text_formats.h"

#include <QTextCursor>
#include <QTextDocument>
#include <QTextList>

namespace {

// Each property id must stay distinct, and a stored value is only found again under the id it was
// written with.
constexpr int kInlineProperty = QTextFormat::UserProperty + 1;
constexpr int kBlockKindProperty = QTextFormat::UserProperty + 2;
constexpr int kEmbedProperty = QTextFormat::UserProperty + 3;
constexpr int kCodeLanguageProperty = QTextFormat::UserProperty + 4;

const QColor kLinkColor(0x1E, 0x6F, 0xD9);
const QColor kCodeBackground(0xF0, 0xF0, 0xF0);
const QColor kQuoteColor(0x66, 0x66, 0x66);

bool flag(const DeltaAttributes& attributes, const char* key)
{
    // The type is checked before get(), which throws on a mismatch; a missing key or a value that
    // is not a boolean counts as false.
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_boolean() && it->get<bool>();
}

QString text(const DeltaAttributes& attributes, const char* key)
{
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_string() ? QString::fromStdString(it->get<std::string>()) : QString();
}

int number(const DeltaAttributes& attributes, const char* key)
{
    // A missing or non-numeric value gives 0, which the callers take as no heading or no indent.
    const auto it = attributes.find(key);
    return it != attributes.end() && it->is_number() ? it->get<int>() : 0;
}

std::optional<QColor> color(const DeltaAttributes& attributes, const char* key)
{
    const auto it = attributes.find(key);
    if (it == attributes.end() || !it->is_number())
        return std::nullopt;
    // Read as 64 bits and cut to the low 32, taken as alpha, red, green, blue: 0xFF90F997 is too
    // large for a signed int, and a negative number such as -1 becomes 0xFFFFFFFF.
    return QColor::fromRgba(QRgb(it->get<qint64>() & 0xFFFFFFFF));
}

qreal headingPointSize(int level)
{
    static constexpr qreal sizes[] = {20, 17, 15, 14, 13, 12};
    // Levels outside 1 to 6 are clamped: 1 gives 20 points, 3 gives 15, and 9 gives 12 like level
    // 6.
    return sizes[std::clamp(level, 1, 6) - 1];
}

QTextListFormat::Style listStyle(const QString& kind)
{
    // Check items share the disc style with bullets; the block's marker is what tells them apart,
    // see lineAttributes().
    return kind == QLatin1String(BlockKind::ordered) ? QTextListFormat::ListDecimal : QTextListFormat::ListDisc;
}

// The list `block` should join: the previous block's, when it is of the same kind and depth.
QTextList* listBefore(const QTextBlock& block, const QString& kind, int indent)
{
    const auto previous = block.previous();
    if (!previous.isValid() || !previous.textList())
        return nullptr;
    // Kind is compared through the line attributes rather than the list style, since bullet and
    // check lists have the same style. Joining the existing list lets an ordered list go on
    // counting instead of starting again at 1.
    const auto attributes = TextFormats::lineAttributes(previous);
    if (text(attributes, LineKey::block) != kind || number(attributes, LineKey::indent) != indent)
        return nullptr;
    return previous.textList();
}

} // namespace

namespace TextFormats {

QTextCharFormat charFormat(const DeltaAttributes& inlineAttributes, const DeltaAttributes& lineAttributes)
{
    QTextCharFormat format;
    // The whole attribute set is kept as JSON, so keys without a visible effect here survive, and
    // inlineAttributes() need not guess from fonts and colours.
    if (!inlineAttributes.empty())
        format.setProperty(kInlineProperty, QString::fromStdString(inlineAttributes.dump()));
    // The order of the steps from here on decides which look wins: line attributes come first,
    // inline ones override them, so bold replaces a heading's DemiBold.
    if (const int level = number(lineAttributes, LineKey::heading); level > 0) {
        format.setFontPointSize(headingPointSize(level));
        format.setFontWeight(QFont::DemiBold);
    }
    const auto kind = text(lineAttributes, LineKey::block);
    if (kind == QLatin1String(BlockKind::code))
        format.setFontFamilies({QStringLiteral("monospace")});
    if (kind == QLatin1String(BlockKind::quote))
        format.setForeground(kQuoteColor);
    if (flag(inlineAttributes, InlineKey::bold))
        format.setFontWeight(QFont::Bold);
    if (flag(inlineAttributes, InlineKey::italic))
        format.setFontItalic(true);
    if (flag(inlineAttributes, InlineKey::underline))
        format.setFontUnderline(true);
    if (flag(inlineAttributes, InlineKey::strike))
        format.setFontStrikeOut(true);
    if (flag(inlineAttributes, InlineKey::code)) {
        format.setFontFamilies({QStringLiteral("monospace")});
        format.setBackground(kCodeBackground);
    }
    if (const auto link = text(inlineAttributes, InlineKey::link); !link.isEmpty()) {
        format.setAnchor(true);
        format.setAnchorHref(link);
        format.setForeground(kLinkColor);
        format.setFontUnderline(true);
    }
    // Set after the link, quote and code colours, so an explicit colour or background takes
    // precedence over them.
    if (const auto foreground = color(inlineAttributes, InlineKey::color))
        format.setForeground(*foreground);
    if (const auto background = color(inlineAttributes, InlineKey::background))
        format.setBackground(*background);
    return format;
}

QTextCharFormat embedFormat(const DocumentEmbed& embed)
{
    QTextCharFormat format;
    format.setObjectType(kEmbedObjectType);
    format.setProperty(kEmbedProperty, QString::fromStdString(embed.toJson().dump()));
    return format;
}

DeltaAttributes inlineAttributes(const QTextCharFormat& format)
{
    const auto json = format.property(kInlineProperty).toString();
    if (json.isEmpty())
        return DeltaAttributes::object();
    // Parsing without exceptions gives a discarded value for malformed JSON; that is no object, so
    // the text counts as having no attributes.
    auto attributes = DeltaAttributes::parse(json.toStdString(), nullptr, false);
    return attributes.is_object() ? attributes : DeltaAttributes::object();
}

std::optional<DocumentEmbed> embed(const QTextFormat& format)
{
    if (format.objectType() != kEmbedObjectType)
        return std::nullopt;
    auto json = Json::parse(format.property(kEmbedProperty).toString().toStdString(), nullptr, false);
    if (!json.is_object())
        return std::nullopt;
    // The stored JSON holds type and data side by side. The type moves to its own member, and both
    // underscore keys are erased so that data keeps only the embed's own values.
    DocumentEmbed result{QString::fromStdString(json.value("_type", std::string())), json};
    result.data.erase("_type");
    result.data.erase("_inline");
    return result;
}

DeltaAttributes lineAttributes(const QTextBlock& block)
{
    auto attributes = DeltaAttributes::object();
    const auto format = block.blockFormat();
    // Non-list kinds such as code and quote are stored by name in a property; the list kinds are
    // worked out from the list and the marker, and are looked at only when that property is empty.
    if (const auto kind = format.property(kBlockKindProperty).toString(); !kind.isEmpty()) {
        attributes[LineKey::block] = kind.toStdString();
        if (const auto language = format.property(kCodeLanguageProperty).toString(); !language.isEmpty())
            attributes[LineKey::language] = language.toStdString();
    } else if (const auto* list = block.textList()) {
        const bool check = format.marker() != QTextBlockFormat::MarkerType::NoMarker;
        const auto style = list->format().style();
        attributes[LineKey::block] = check          ? BlockKind::check
            : style == QTextListFormat::ListDecimal ? BlockKind::ordered
                                                    : BlockKind::bullet;
        // List indent starts at 1 for the outermost level, so list indent 3 reads as attribute 2,
        // and an outermost item gets no indent key.
        if (const int indent = list->format().indent() - 1; indent > 0)
            attributes[LineKey::indent] = indent;
    }
    if (format.headingLevel() > 0)
        attributes[LineKey::heading] = format.headingLevel();
    if (format.marker() == QTextBlockFormat::MarkerType::Checked)
        attributes[LineKey::checked] = true;
    // The mask removes the vertical bits. Left alignment is the default and gives no key, so a
    // line set to left reads back without one.
    const auto alignment = format.alignment() & Qt::AlignHorizontal_Mask;
    if (alignment & Qt::AlignHCenter)
        attributes[LineKey::align] = "center";
    else if (alignment & Qt::AlignRight)
        attributes[LineKey::align] = "right";
    else if (alignment & Qt::AlignJustify)
        attributes[LineKey::align] = "justify";
    return attributes;
}

void setLineAttributes(const QTextBlock& block, const DeltaAttributes& attributes)
{
    QTextCursor cursor(block);
    const auto kind = text(attributes, LineKey::block);
    const int indent = number(attributes, LineKey::indent);
    const bool listed = kind == QLatin1String(BlockKind::ordered) || kind == QLatin1String(BlockKind::bullet)
        || kind == QLatin1String(BlockKind::check);

    // Built from nothing rather than from the current format, so an attribute that is not passed
    // is removed; callers changing one key have to pass the others too.
    QTextBlockFormat format;
    if (!listed && !kind.isEmpty())
        format.setProperty(kBlockKindProperty, kind);
    if (kind == QLatin1String(BlockKind::code)) {
        format.setBackground(kCodeBackground);
        if (const auto language = text(attributes, LineKey::language); !language.isEmpty())
            format.setProperty(kCodeLanguageProperty, language);
    }
    if (kind == QLatin1String(BlockKind::quote))
        format.setLeftMargin(16);
    // With no heading key this sets level 0, which lineAttributes() reads as no heading.
    format.setHeadingLevel(number(attributes, LineKey::heading));
    if (kind == QLatin1String(BlockKind::check)) {
        format.setMarker(flag(attributes, LineKey::checked) ? QTextBlockFormat::MarkerType::Checked
                                                            : QTextBlockFormat::MarkerType::Unchecked);
    }
    const auto align = text(attributes, LineKey::align);
    format.setAlignment(align == QLatin1String("center") ? Qt::AlignHCenter
            : align == QLatin1String("right")            ? Qt::AlignRight
            : align == QLatin1String("justify")          ? Qt::AlignJustify
                                                         : Qt::AlignLeft);

    // Leaving the old list comes first, so that a line which is no longer an item ends up in no
    // list and one that changes kind or depth can join another.
    if (auto* current = block.textList())
        current->remove(block);
    cursor.setBlockFormat(format);
    if (listed) {
        if (auto* list = listBefore(block, kind, indent)) {
            list->add(block);
        } else {
            QTextListFormat listFormat;
            listFormat.setStyle(listStyle(kind));
            // The reverse of the step in lineAttributes(): indent 0 becomes list indent 1, the
            // outermost level.
            listFormat.setIndent(indent + 1);
            cursor.createList(listFormat);
        }
    }

    // Restyle the text for the line's new look; the inline attributes stay as they are.
    std::vector<std::pair<QTextFragment, DeltaAttributes>> fragments;
    // Fragments and their attributes are gathered before restyling, which can change the fragments
    // under the iterator. Embeds are left out, as charFormat() would wipe their object type and
    // data.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().objectType() != kEmbedObjectType)
            fragments.emplace_back(it.fragment(), inlineAttributes(it.fragment().charFormat()));
    }
    for (const auto& [fragment, inlineAttributes] : fragments) {
        QTextCursor range(const_cast<QTextDocument*>(block.document()));
        range.setPosition(fragment.position());
        range.setPosition(fragment.position() + fragment.length(), QTextCursor::KeepAnchor);
        range.setCharFormat(charFormat(inlineAttributes, attributes));
    }
    QTextCursor blockStart(block);
    // The block's own char format applies to text typed into an empty line, so an empty heading
    // line starts with the heading font.
    blockStart.setBlockCharFormat(charFormat(DeltaAttributes::object(), attributes));
}

bool holdsEmbed(const QTextBlock& block)
{
    // Looks at the object type alone without parsing the stored JSON; an empty block has no
    // fragments and gives false.
    for (auto it = block.begin(); !it.atEnd(); ++it) {
        if (it.fragment().charFormat().objectType() == kEmbedObjectType)
            return true;
    }
    return false;
}

} // namespace TextFormats
