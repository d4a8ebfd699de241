// The composer's attachments of a chat: files picked, dropped or pasted are uploaded through a
// pre-signed form (with progress captions), registered as project materials of type 2 and kept
// in the composer's `inputFiles` until sent or removed; processing updates ("onAnyInput") replace
// their records. Owned by the page controller beside its composer state (a ChatEngine's, or the
// controller's own for a composer without an engine).
#pragma once

#include "components/chat_engine/chat_engine.h"
#include "utils/upload/minio_upload_service.h"
#include "utils/upload/upload_result.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QList>
#include <QObject>
#include <QPointer>
#include <QString>
#include <functional>

// The composer a pipeline serves: its records and its project, both owned by `holder`. The
// pipeline leaves them alone once the holder is gone.
struct AttachmentTarget {
    QObject* holder = nullptr;
    Json* inputFiles = nullptr;
    const QString* projectId = nullptr;
};

class AttachmentPipeline : public QObject {
    Q_OBJECT
public:
    explicit AttachmentPipeline(AttachmentTarget target, QObject* parent = nullptr);
    // The composer of a chat engine (its `inputFiles` and `projectId`).
    explicit AttachmentPipeline(ChatEngine* engine, QObject* parent = nullptr);

    // The last pre-signed form: "url" and "form_data" (the S3 policy fields, empty at first).
    Json uploadConfig;
    // Asks for one file to attach; an empty path when the user cancelled. Tests replace it.
    std::function<QString()> pickFile;
    // Where a pasted picture is written: a new file in the private folder. Tests replace it.
    std::function<QString()> pastedImagePath;

    // A chip shows a picture only for these extensions, compared case-sensitively.
    static bool isImg(const QString& ext);
    // "12.5%", "45.67%", "100.0%": the share sent, rounded to two decimals.
    static QString progressCaption(qint64 sent, qint64 total);

    QCoro::Task<void> onPickFile();
    // Each dropped local file (folders are skipped) is attached under its own file name.
    void getDragFile(const QList<QString>& paths);
    // The clipboard's files, else its picture (as "截图.png").
    void pasteImg();
    QCoro::Task<UploadResult> uploadAvatar(QString path);
    QCoro::Task<void> createProjectMaterial(QString name, QString path, qint64 size);
    void delInputFile(int index);
    // The data of an "onAnyInput" bus event: the record with that thread_id takes its update.
    void applyProcessingUpdate(const QString& busData);

signals:
    void changed();

private:
    // The composer's records, or nullptr once its holder is gone.
    Json* inputFiles() const { return m_holder ? m_target.inputFiles : nullptr; }

    AttachmentTarget m_target;
    QPointer<QObject> m_holder;
    MinioUploadService m_uploadService;
};
