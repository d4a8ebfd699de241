/*
 * Opens a library by its absolute path and resolves exports by name, throwing on failure and
 * caching each address found.
 */
#include "ffi/native_library.h"

#include <QDir>
#include <dlfcn.h>
#include <stdexcept>

NativeLibrary::NativeLibrary(const QString& folder, const char* fileName)
    : fileName_(fileName)
{
    const QString path = QDir(folder).absoluteFilePath(QString::fromUtf8(fileName));
    // RTLD_NOW makes an unresolved function symbol fail here, not at some later call.
    handle_ = dlopen(QFile::encodeName(path).constData(), RTLD_NOW | RTLD_LOCAL);
    if (handle_ == nullptr)
        throw std::runtime_error("无法加载 " + path.toStdString() + ": " + dlerror());
}

void* NativeLibrary::lookup(const std::string& exportName)
{
    if (const auto found = exports_.find(exportName); found != exports_.end())
        return found->second;
    void* address = dlsym(handle_, exportName.c_str());
    if (address == nullptr)
        throw std::runtime_error(fileName_ + " 中没有函数 " + exportName);
    // Reached only on success, so a missing export is searched for again next time.
    exports_.emplace(exportName, address);
    return address;
}
