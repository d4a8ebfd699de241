// Zip packages in memory over libzip: writing named parts in order, and reading one part back
// with a cap on its size (a package is outside input).
#pragma once

#include <QByteArray>
#include <optional>
#include <string>
#include <utility>
#include <vector>

namespace devserver::office {

using PackagePart = std::pair<std::string, QByteArray>; // name in the package, content

// The parts zipped in order; throws std::runtime_error when libzip fails.
QByteArray zipParts(const std::vector<PackagePart>& parts);

class ZipPackage {
public:
    static constexpr qint64 kMaxPartBytes = 32 * 1024 * 1024;

    // Nothing when `bytes` is no zip archive.
    static std::optional<ZipPackage> open(const QByteArray& bytes);
    ZipPackage(ZipPackage&& other) noexcept;
    ZipPackage& operator=(ZipPackage&&) = delete;
    ~ZipPackage();

    // The part's bytes; nothing when it is missing, unreadable or larger than kMaxPartBytes.
    std::optional<QByteArray> part(const char* name) const;

private:
    ZipPackage(QByteArray bytes, void* source, void* archive);

    QByteArray m_bytes; // libzip reads from this buffer
    void* m_source = nullptr; // zip_source_t
    void* m_archive = nullptr; // zip_t
};

} // namespace devserver::office
