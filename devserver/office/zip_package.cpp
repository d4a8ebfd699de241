/*
 * Writes and reads zip archives held wholly in memory. Writing hands each part to libzip, closes
 * the archive into a buffer source and copies the bytes out. Reading keeps a private copy of the
 * package beside the open archive, and parts are unpacked from it on request.
 */
#include "devserver/office/zip_package.h"

#include <stdexcept>
#include <zip.h>

namespace devserver::office {

QByteArray zipParts(const std::vector<PackagePart>& parts)
{
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* buffer = zip_source_buffer_create(nullptr, 0, 0, &error);
    if (!buffer)
        throw std::runtime_error("zip buffer");
    // zip_close releases the archive's own reference to the buffer; this second one keeps it alive
    // so the result can be read afterwards.
    zip_source_keep(buffer);
    zip_t* archive = zip_open_from_source(buffer, ZIP_TRUNCATE, &error);
    if (!archive) {
        zip_source_free(buffer);
        throw std::runtime_error("zip open");
    }
    for (const auto& [name, content] : parts) {
        // The last argument 0 leaves ownership of the memory with the caller. libzip reads it when
        // the archive is closed, so `parts` must stay unchanged until then.
        zip_source_t* source = zip_source_buffer(archive, content.constData(), zip_uint64_t(content.size()), 0);
        if (!source || zip_file_add(archive, name.c_str(), source, ZIP_FL_ENC_UTF_8) < 0) {
            // A source belongs to the archive only once zip_file_add succeeds, so a refused one is
            // freed here.
            zip_source_free(source);
            zip_discard(archive);
            zip_source_free(buffer);
            throw std::runtime_error("zip add");
        }
    }
    QByteArray bytes;
    if (zip_close(archive) == 0 && zip_source_open(buffer) == 0) {
        // Seeking to the end and asking for the position gives the size; the second seek rewinds
        // for the read.
        zip_source_seek(buffer, 0, SEEK_END);
        const zip_int64_t size = zip_source_tell(buffer);
        zip_source_seek(buffer, 0, SEEK_SET);
        bytes.resize(qsizetype(size));
        zip_source_read(buffer, bytes.data(), zip_uint64_t(size));
        zip_source_close(buffer);
    } else {
        zip_discard(archive);
    }
    zip_source_free(buffer);
    return bytes;
}

ZipPackage::ZipPackage(QByteArray bytes, void* source, void* archive)
    : m_bytes(std::move(bytes))
    , m_source(source)
    , m_archive(archive)
{
}

// The moved-from object is left with null handles, so its destructor releases nothing.
ZipPackage::ZipPackage(ZipPackage&& other) noexcept
    : m_bytes(std::move(other.m_bytes))
    , m_source(std::exchange(other.m_source, nullptr))
    , m_archive(std::exchange(other.m_archive, nullptr))
{
}

ZipPackage::~ZipPackage()
{
    // An open archive owns its source, so discarding it releases both; freeing the source as well
    // would be a double free. m_bytes is destroyed after this body, once libzip has finished with
    // it.
    if (m_archive)
        zip_discard(static_cast<zip_t*>(m_archive));
    else if (m_source)
        zip_source_free(static_cast<zip_source_t*>(m_source));
}

std::optional<ZipPackage> ZipPackage::open(const QByteArray& bytes)
{
    if (bytes.isEmpty())
        return std::nullopt;
    QByteArray owned = bytes;
    // libzip keeps a raw pointer into this buffer, so it must not be shared with the caller.
    // Moving the QByteArray into the package later leaves its data at the same address.
    owned.detach();
    zip_error_t error;
    zip_error_init(&error);
    zip_source_t* source = zip_source_buffer_create(owned.constData(), zip_uint64_t(owned.size()), 0, &error);
    if (!source)
        return std::nullopt;
    zip_t* archive = zip_open_from_source(source, ZIP_RDONLY | ZIP_CHECKCONS, &error);
    if (!archive) {
        zip_source_free(source);
        return std::nullopt;
    }
    return ZipPackage(std::move(owned), source, archive);
}

std::optional<QByteArray> ZipPackage::part(const char* name) const
{
    auto* archive = static_cast<zip_t*>(m_archive);
    zip_stat_t stat;
    zip_stat_init(&stat);
    // The stated size is checked before memory is allocated for it: 33554432 bytes pass, one more
    // gives nothing.
    if (zip_stat(archive, name, 0, &stat) != 0 || !(stat.valid & ZIP_STAT_SIZE)
        || stat.size > zip_uint64_t(kMaxPartBytes))
        return std::nullopt;
    zip_file_t* file = zip_fopen(archive, name, 0);
    if (!file)
        return std::nullopt;
    QByteArray content(qsizetype(stat.size), Qt::Uninitialized);
    const zip_int64_t read = zip_fread(file, content.data(), stat.size);
    zip_fclose(file);
    // A short read counts as failure, so a caller never gets a part with an uninitialized tail.
    if (read < 0 || zip_uint64_t(read) != stat.size)
        return std::nullopt;
    return content;
}

} // namespace devserver::office
