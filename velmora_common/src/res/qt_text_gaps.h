// Chinese for the texts of Qt's own dialogs that the installed Qt catalogue (qtbase_zh_CN) lacks:
// Qt 6 moved the file dialog's kinds of entries ("Folder") to a context the catalogue has no
// translations for. Installed beside the catalogue while the texts are Chinese.
#pragma once

#include <QTranslator>

namespace velmora_common {

class QtTextGaps : public QTranslator {
    Q_OBJECT
public:
    using QTranslator::QTranslator;

    QString translate(
        const char* context, const char* sourceText, const char* disambiguation = nullptr, int n = -1) const override;
    bool isEmpty() const override { return false; }
};

} // namespace velmora_common
