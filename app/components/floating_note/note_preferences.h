// The preferences the floating note host keeps: panel position and size (reals) and the index of
// the last opened note (integer). The application backs it with local storage; tests use memory.
#pragma once

#include <QString>
#include <optional>

class NotePreferences {
public:
    virtual ~NotePreferences() = default;
    virtual std::optional<double> getDouble(const QString& key) = 0;
    virtual bool setDouble(const QString& key, double value) = 0;
    virtual std::optional<qint64> getInt(const QString& key) = 0;
    virtual bool setInt(const QString& key, qint64 value) = 0;
};
