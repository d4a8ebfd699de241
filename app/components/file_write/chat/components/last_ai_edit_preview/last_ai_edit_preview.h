// `LastAIEditPreview`: a chapter's latest amendment shown read-only in the Markdown editor
// registered under "listAIEditPreview": unchanged text as Markdown, inserted text on green,
// deleted text struck through on red. Shown as a dialog's content.
#pragma once

#include "utils/json.h"
#include <QWidget>

class MarkdownController;
class MarkdownPage;

class LastAIEditPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kTag = "listAIEditPreview";

    explicit LastAIEditPreview(Json records, QWidget* parent = nullptr);

    MarkdownController* controller() const { return m_controller; }
    MarkdownPage* editor() const { return m_editor; }

private:
    void fill();

    Json m_records;
    MarkdownController* m_controller = nullptr;
    MarkdownPage* m_editor = nullptr;
};
