// The feedback: the text and up to three images, each uploaded through a pre-signed form as soon
// as it is picked; uploads still running count against the three. Registered by the route's
// builder; removed with the route.
#pragma once

#include "framework/controller.h"

#include "utils/json.h"
#include <QCoroTask>
#include <QStringList>

class MinioUploadService;
class QWidget;

class OpinionLogic : public Controller {
    Q_OBJECT
public:
    static constexpr int kMaxImages = 3;

    OpinionLogic();

    QString text; // the text field's
    QStringList images; // addresses of the uploaded images, in upload order
    int pendingUploads = 0;
    Json uploadForm;

    // Held plus running uploads leave room for another image.
    bool canAddImage() const { return int(images.size()) + pendingUploads < kMaxImages; }
    void addImage(QWidget* parent);
    QCoro::Task<void> uploadAvatar(QString path);
    void removeImage(int index);
    QCoro::Task<void> submitFeedback();

private:
    MinioUploadService* m_upload;
};

// The body of a feedback request: {"type", "content", "images"}.
Json feedbackBody(const char* type, const QString& content, const QStringList& images);

// Sends the feedback under "`busy`": the server's answer, or nothing when the request failed on
// the way (already shown). A refusal shows the server's "msg", or "提交失败" without one.
QCoro::Task<std::optional<qint64>> sendFeedback(Json body, QString busy);
