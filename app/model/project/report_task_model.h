// One node of a report's outline (a chapter or section) with its subtree: decoded from the outline
// tree, edited in place by the report page and sent back whole. `expanded` and `checked` belong
// to the outline view and are never written.
#pragma once

#include "model/record_fields.h"

// Built with designated initialisers, e.g. ReportTaskModel{.id = id, .question = title}.
struct ReportTaskModel {
    QString answer; // the written text (Markdown)
    Json position = Json::array(); // read, never written back
    Json records = Json::array(); // the last AI edit records
    qint64 auto_ = 0; // "auto"
    QString code;
    QString createTime; // "create_time"
    QString creator;
    qint64 deleted = 0;
    QString id; // the report task id
    QString openId; // "open_id"
    QString pcode; // the parent node's code
    QString projectId; // "project_id"
    QString prompt;
    QString question; // the title (chapter name)
    QString reportId; // "report_id"
    qint64 sort = 0;
    QString source; // text here, unlike ProjectInfoModal's
    qint64 status = 0;
    QString step;
    QString updateTime; // "update_time"
    QString updater;
    QString userId; // "user_id"
    bool expanded = true; // the outline view shows the children
    bool checked = false; // ticked in the outline view
    QList<ReportTaskModel> children; // in the server's order

    // Missing keys and nulls give the defaults; a value of another JSON type anywhere in the
    // subtree throws JsonReadError (no partial tree).
    static ReportTaskModel fromJson(const Json& json);
    // Children nested; no "position".
    Json toJson() const;

    bool operator==(const ReportTaskModel&) const = default;

    template <typename Self, typename Field> static void fields(Self& self, Field&& field)
    {
        field("answer", self.answer);
        field("position", self.position, record_fields::readOnly, record_fields::rawArray);
        field("records", self.records, record_fields::rawArray);
        field("auto", self.auto_);
        field("code", self.code);
        field("create_time", self.createTime);
        field("creator", self.creator);
        field("deleted", self.deleted);
        field("id", self.id);
        field("open_id", self.openId);
        field("pcode", self.pcode);
        field("project_id", self.projectId);
        field("prompt", self.prompt);
        field("question", self.question);
        field("report_id", self.reportId);
        field("sort", self.sort);
        field("source", self.source);
        field("status", self.status);
        field("step", self.step);
        field("update_time", self.updateTime);
        field("updater", self.updater);
        field("user_id", self.userId);
        field("children", self.children);
    }
};
