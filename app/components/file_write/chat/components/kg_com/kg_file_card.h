// The row of one stored knowledge file (`FileCard`) and of one file waiting in the batch pane
// (`MultiFileCard`). A row shows what the face allows and reports the user's actions; the
// section that holds it applies them. Owned by its section or pane.
#pragma once

#include "components/file_write/chat/components/kg_com/kg_com_settings.h"

#include "utils/json.h"
#include <QFrame>

class QCheckBox;
class QHBoxLayout;

class KgFileCard : public QFrame {
    Q_OBJECT
public:
    KgFileCard(const KgComSettings& settings, const Json& record, QWidget* parent = nullptr);

    // Shows another record in place (a live replacement or a rename).
    void setRecord(const Json& record);
    const Json& record() const { return m_record; }

    // The tooltip of a failed file's mark.
    QString failureTip() const;

signals:
    void toggleRequested();
    void previewRequested();
    void renameRequested();
    void deleteRequested();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    void build();

    const KgComSettings& m_settings;
    Json m_record;
    QHBoxLayout* m_row;
};

class KgMultiFileCard : public QFrame {
    Q_OBJECT
public:
    explicit KgMultiFileCard(const QString& name, QWidget* parent = nullptr);

    // The part of `name` after its last "." (the whole name without one).
    static QString extOfName(const QString& name);

signals:
    void deleteRequested();
};
