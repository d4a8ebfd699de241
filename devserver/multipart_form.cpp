// glib names struct members `signals`, a word that Qt's headers define: glib comes first.
#include <gmime/gmime.h>

#include "devserver/multipart_form.h"

#include <memory>
#include <mutex>

namespace devserver {

namespace {

// GObjects are reference-counted, so the deleter gives up one reference instead of freeing the
// object.
struct GObjectUnref {
    void operator()(gpointer object) const { g_object_unref(object); }
};
template <typename T> using GPtr = std::unique_ptr<T, GObjectUnref>;

QString text(const char* value)
{
    return value ? QString::fromUtf8(value) : QString();
}

QByteArray contentOf(GMimePart* part)
{
    // The getter lends its pointer: the part keeps the reference, so it must not go into a GPtr.
    GMimeDataWrapper* wrapper = g_mime_part_get_content(part);
    if (!wrapper)
        return {};
    GPtr<GMimeStream> out(g_mime_stream_mem_new());
    // Writing the wrapper out undoes the part's transfer encoding, so a base64 part yields its
    // decoded bytes.
    g_mime_data_wrapper_write_to_stream(wrapper, out.get());
    GByteArray* bytes = g_mime_stream_mem_get_byte_array(GMIME_STREAM_MEM(out.get()));
    // The bytes belong to the memory stream, so they are copied before `out` releases it.
    return QByteArray(reinterpret_cast<const char*>(bytes->data), qsizetype(bytes->len));
}

std::optional<FormPart> formPart(GMimeObject* object)
{
    // A nested multipart is not a GMimePart; it gives nothing here, which makes parseMultipartForm
    // refuse the whole form.
    if (!GMIME_IS_PART(object))
        return std::nullopt;
    const char* disposition = g_mime_object_get_disposition(object);
    const char* name = g_mime_object_get_content_disposition_parameter(object, "name");
    if (!disposition || g_ascii_strcasecmp(disposition, "form-data") != 0 || !name)
        return std::nullopt;
    FormPart part;
    part.name = text(name);
    const char* fileName = g_mime_object_get_content_disposition_parameter(object, "filename");
    // The presence of the parameter decides, not its value, so a part with an empty file name
    // still counts as a file.
    part.isFile = fileName != nullptr;
    part.fileName = text(fileName);
    part.contentType = QByteArray(g_mime_object_get_header(object, "Content-Type"));
    part.content = contentOf(GMIME_PART(object));
    return part;
}

} // namespace

std::optional<QList<FormPart>> parseMultipartForm(const QByteArray& contentType, const QByteArray& body)
{
    static std::once_flag initialised;
    // GMime must be initialised before its first use; call_once does it a single time even when
    // several threads arrive together.
    std::call_once(initialised, [] { g_mime_init(); });
    if (!contentType.trimmed().toLower().startsWith("multipart/form-data"))
        return std::nullopt;

    // GMime parses headers and body as one entity, so the header is put back in front, with a
    // blank line to end it. It keeps its original case because the boundary in it is
    // case-sensitive; only the copy used for the prefix test above is lowered.
    const QByteArray entity = "Content-Type: " + contentType + "\r\n\r\n" + body;
    GPtr<GMimeStream> stream(g_mime_stream_mem_new_with_buffer(entity.constData(), size_t(entity.size())));
    GPtr<GMimeParser> parser(g_mime_parser_new_with_stream(stream.get()));
    GPtr<GMimeObject> root(g_mime_parser_construct_part(parser.get(), nullptr));
    if (!root || !GMIME_IS_MULTIPART(root.get()))
        return std::nullopt;

    GMimeMultipart* multipart = GMIME_MULTIPART(root.get());
    QList<FormPart> parts;
    for (int i = 0; i < g_mime_multipart_get_count(multipart); ++i) {
        // The multipart keeps ownership of its parts, so this pointer is only borrowed, unlike
        // `root`.
        auto part = formPart(g_mime_multipart_get_part(multipart, i));
        if (!part)
            return std::nullopt;
        parts.append(std::move(*part));
    }
    return parts;
}

} // namespace devserver
