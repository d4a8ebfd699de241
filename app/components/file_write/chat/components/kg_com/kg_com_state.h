// The state of the knowledge-layer panel (`kgComState`): the files of one project, expert or
// outline expert in four layers, their live processing status, the usage figures, the automatic
// filter, uploads and the file operations, the templates and the project background text. The
// face (project panel, expert panel, picker) is its KgComSettings. Owned by its view (KgCom);
// listens on the event bus while it lives.
#pragma once

#include "components/chat_engine/p_material_modal.h"
#include "components/file_write/chat/components/kg_com/kg_com_settings.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "framework/subject.h"
#include "model/minio_pre_model.h"
#include "model/project/project_info_modal.h"
#include "utils/upload/minio_upload_service.h"
#include "utils/upload/upload_result.h"

#include <QCoroTask>
#include <QList>
#include <QObject>
#include <array>
#include <functional>
#include <vector>

class KgComState : public QObject {
    Q_OBJECT
public:
    using Records = std::vector<Json>;

    // A file waiting in the batch pane.
    struct PickedFile {
        QString path;
        QString name; // the path's last part
        qint64 size = 0; // bytes
    };

    static constexpr int kCapacityToastMs = 4000;
    static constexpr int kSnackbarMs = 2000;

    // `ownerId`: the project's id, or the expert's for the expert faces.
    KgComState(KgComSettings settings, QString ownerId, QObject* parent = nullptr);
    ~KgComState() override;

    const KgComSettings settings;
    const QString ownerId;
    QString powerUuid; // the expert faces' admin grant; never shown or logged
    std::function<void()> onChange; // at the start of every usage refresh
    Json knowledgeIds = Json::array(); // picker: ids ticked when the list arrives
    std::function<void(const Json& ids)> onSelectChange; // picker: the ticked ids

    kg_file::Layers kgData;
    std::array<bool, kg_file::kLayerCount> kgDataOpenStatus{true, true, true, true};
    std::array<bool, kg_file::kLayerCount> kgDataSelectAll{};
    PMaterialModal materialUsed;
    ProjectInfoModal projectInfo;
    bool isAutoFiltering = false;
    bool isShowDragFile = false;
    QList<PickedFile> dragFiles;
    QString editFileName;
    QString modelTitle;
    QString projectPrompt;
    bool menuHover = false;
    MinioPreModel minioPre;

    // Start: the loads of the face, without waiting, then the bus listener.
    void initState();
    QCoro::Task<void> getThread();
    QCoro::Task<void> getProjectMaterialMutilList();
    QCoro::Task<void> getProjectInfo();
    QCoro::Task<bool> getProjectMaterialUsed();
    // One relayed processing event: replaces the record of its thread in place.
    void onAnyKgCom(const QString& event, const Json& data);
    QCoro::Task<void> cancelAllKgSelect();
    void cancelAllKgSelectEventBus();
    // `current`: the switch's `auto_filter`; the expert faces and the picker always switch off.
    QCoro::Task<bool> autoFilterChange(qint64 current);
    void changeKgDataOpenStatus(int layer);

    // Uploads and file operations.
    QCoro::Task<void> onPickFile(int level);
    // "批量添加": opens the batch pane.
    void showDragFile();
    void addClickFile();
    void addDragFile(const QStringList& paths);
    void closeDragFile();
    void sendDragFile();
    void delMutiFile(int index);
    QCoro::Task<UploadResult> uploadAvatar(QString path);
    QCoro::Task<void> createProjectMaterial(QString name, QString path, int level, qint64 size);
    QCoro::Task<void> delFile(Json record, int layer);
    // Renames the record (found by id in its layer) to `editFileName`.
    QCoro::Task<bool> updateFileName(Json record, int layer);
    // A text saved in the preview becomes the record's `content`.
    void storeContent(const Json& id, const QString& content);
    QCoro::Task<void> checkChange(int layer, int index);
    QCoro::Task<void> selecAllCheckChange(int layer);
    // Picker: the ticked ids to `onSelectChange`, in layer and list order.
    void selectChange();

    // Menu, templates and the project background text.
    QCoro::Task<bool> saveToModel(int kind);
    QCoro::Task<bool> updateProjectPrompt(QString text);
    // The example background text.
    static QString promptExample();
    void modelHoverChange(bool hovered);
    // After a template was applied: empty layers, then every load again.
    void reloadAfterTemplate();

    // The ticked ids of the picker, in layer and list order.
    Json selectedIds() const;
    void recomputeSelectAll();

signals:
    // The layers changed: redraw the sections.
    void changed();
    // The usage figures, the project record or the menu's hover changed: redraw the header.
    void headerChanged();
    // The batch pane opened, closed or its files changed.
    void paneChanged();
    // Only this row changed (a live replacement).
    void recordChanged(int layer, int index);

private:
    void onBus(const QString& name, const QString& data);
    bool ownsRecord(const Json& record) const;
    // Appends a record to the layer of its level; the layer's index, or -1 when dropped.
    int appendByLevel(Json record);
    void refreshUsage();
    void applyEndAutoFilter(const QString& data);
    void removeDeleted(const QString& data);
    void addByContent(const QString& data);
    void ticksChanged();

    MinioUploadService m_uploadService;
    Subscription m_eventBusExample;
};
