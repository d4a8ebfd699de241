// The creation dialog "新建任务": the job's name, one text file uploaded to the KAG service (a new
// pick or drop aborts a running upload; of several dropped files the last is uploaded), the
// segment length and the semantic split; "保存" creates the job and hands its record to the
// task list.
#pragma once

#include "utils/json.h"
#include <QCoroTask>
#include <QWidget>
#include <functional>
#include <optional>

class MinioUploadService;
class QCheckBox;
class QLineEdit;
class KagUploadArea;

class AddTaskModelBox : public QWidget {
    Q_OBJECT
public:
    using Created = std::function<void(const Json& job)>;

    AddTaskModelBox(QString projectId, Created onCreated, QWidget* parent = nullptr);

    static void open(const QString& projectId, Created onCreated);

    // The open-file dialog, then the upload of the chosen file.
    void onPickFile();
    // Uploads the last of the dropped files.
    void getDragFile(const QStringList& files);
    // Aborts a running upload, then uploads `path`.
    void KAGUploadFile(const QString& path);
    // Checks the form (asking for the management password when no grant is held) and creates
    // the job; true when the server took it.
    QCoro::Task<bool> createKAGkg();

    QLineEdit* jobName() const { return m_jobName; }
    QLineEdit* splitLength() const { return m_splitLength; }
    QCheckBox* semanticSplit() const { return m_semantic; }
    KagUploadArea* uploadArea() const { return m_area; }
    const QString& fileUrl() const { return m_fileUrl; }
    const QString& fileName() const { return m_fileName; }
    bool uploading() const { return m_uploading; }
    const QString& percentage() const { return m_percentage; }

signals:
    void closeRequested();
    void created();

private:
    void save();
    // The job's body, or nothing after the toast of the first check that fails.
    std::optional<Json> checkedJob() const;
    void showUploadState();

    QString m_projectId;
    Created m_onCreated;
    QString m_fileUrl;
    QString m_fileName;
    bool m_uploading = false;
    QString m_percentage = QStringLiteral("0");
    quint64 m_uploadSerial = 0;
    bool m_saving = false;
    MinioUploadService* m_uploader = nullptr;
    QLineEdit* m_jobName;
    KagUploadArea* m_area;
    QLineEdit* m_splitLength;
    QCheckBox* m_semantic;
};

// The upload area: a click picks a file, files dropped on it are handed over; it shows the
// percentage while uploading, else the prompt or the uploaded file's name.
class KagUploadArea : public QWidget {
    Q_OBJECT
public:
    explicit KagUploadArea(QWidget* parent = nullptr);

    // Empty `fileName` without upload: the prompt.
    void showState(bool uploading, const QString& percentage, const QString& fileName);
    QString shownText() const { return m_text; }

signals:
    void clicked();
    void dropped(const QStringList& files);

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    void paintEvent(QPaintEvent* event) override;

private:
    QString m_text;
    bool m_prompt = true;
    class KagTurnClock* m_clock;
};
