// The background items of a start-point form (`bg`) and their attachments: uploaded documents
// converted to text by the server (finished by the socket event "thread_file_content"), audio
// files transcribed by a polled task, and picked project materials. Work in flight is tied to the
// item's stable id, so a result for an item that was removed or replaced is dropped. Both forms
// (start point and template edit) own one; their differences are the settings. Owned by the
// form's controller.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QHash>
#include <QList>
#include <QObject>
#include <QString>
#include <chrono>

class BgItems : public QObject {
    Q_OBJECT
public:
    struct Settings {
        // The start-point form: "从知识库选择" with addFile, and the veil over unfinished entries.
        bool knowledgePicker = false;
        bool showVeil = false;
        // Transcription: the pause between queries and their bound (then the item gives up).
        std::chrono::milliseconds pollInterval{3000};
        int maxPolls = 100;
        // How long a completion that arrived before its conversion answer is kept.
        std::chrono::milliseconds earlyCompletionKeep{30000};
    };

    static bool isAudioUrl(const QString& url);

    explicit BgItems(Settings settings, QObject* parent = nullptr);

    const Settings& settings() const { return m_settings; }
    const Json& list() const { return m_bg; }
    int size() const { return int(m_bg.size()); }
    const Json& item(int index) const { return m_bg.at(size_t(index)); }

    // A loaded record's items (not an array: none); no item stays loading.
    void replace(const Json& bg);
    void addBgItem();
    void removeBgItem(int index);
    // Removes the first entry of the item equal to `entry`.
    void removeFile(const Json& entry, int index);
    // Stores the remark without announcing a change.
    void remarkChange(const QString& text, int index);
    void addFile(Json entry, int index);
    // Uploads the local file and has it converted or transcribed for the item.
    QCoro::Task<void> changeFiles(int index, QString path);
    // A finished conversion (the bus event's name and payload) for the entry with its thread id.
    void threadFileContent(const QString& event, const Json& payload);

signals:
    // The items changed (the form redraws).
    void changed();

private:
    QCoro::Task<void> fileToText(QString url, quint64 item, QString name);
    QCoro::Task<void> fileToAudioCreate(QString url, quint64 item, QString name);
    // True when the transcript arrived (and was appended).
    QCoro::Task<bool> fileToAudioQuery(QString taskId, QString url, quint64 item, QString name);
    int indexOf(quint64 item) const;
    void setLoading(quint64 item, bool loading);
    bool applyCompletion(const Json& payload);

    struct EarlyCompletion {
        Json payload;
        std::chrono::steady_clock::time_point arrived;
    };

    Settings m_settings;
    Json m_bg = Json::array();
    QList<quint64> m_ids; // the stable id of each item, in list order
    quint64 m_nextId = 0;
    QHash<QString, EarlyCompletion> m_early; // thread id -> completion awaiting its entry
};
