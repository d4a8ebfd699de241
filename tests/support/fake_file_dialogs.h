// A FileDialogs double for tests linked with the application: answers from a queue (empty when the
// queue is empty, as a cancelled dialog) and records every question. `install()` registers it in
// the Registry, where FileDialogs::current() finds it; the Registry owns it.
#pragma once

#include "framework/registry.h"
#include "utils/dialogs/file_dialogs.h"

#include <QStringList>
#include <deque>
#include <memory>
#include <vector>

namespace testing_support {

class FakeFileDialogs : public FileDialogs {
public:
    struct Asked {
        QString kind; // "open", "openMany" or "save"
        QString title;
        QString filter;
        QString proposed; // the directory or the proposed name
    };

    static FakeFileDialogs& install()
    {
        Registry::instance().remove<FileDialogs>({}, true);
        return *static_cast<FakeFileDialogs*>(
            Registry::instance().put<FileDialogs>(std::make_unique<FakeFileDialogs>(), {.permanent = true}));
    }

    std::deque<QStringList> answers;
    std::vector<Asked> asked;

    QString openFile(const QString& title, const QString& filter, const QString& directory) override
    {
        const QStringList answer = next({"open", title, filter, directory});
        return answer.value(0);
    }
    QStringList openFiles(const QString& title, const QString& filter, const QString& directory) override
    {
        return next({"openMany", title, filter, directory});
    }
    QString saveFile(const QString& title, const QString& proposedName, const QString& filter) override
    {
        return next({"save", title, filter, proposedName}).value(0);
    }

private:
    QStringList next(Asked question)
    {
        asked.push_back(std::move(question));
        if (answers.empty())
            return {};
        QStringList answer = answers.front();
        answers.pop_front();
        return answer;
    }
};

} // namespace testing_support
