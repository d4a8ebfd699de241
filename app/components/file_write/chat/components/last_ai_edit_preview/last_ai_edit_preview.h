// `LastAIEditPreview`: a chapter's latest amendment shown read-only in the Markdown editor
// registered under "listAIEditPreview": unchanged text as Markdown, inserted text on green,
// deleted text struck through on red. Shown as a dialog's content.
#pragma once

#include <QWidget>
#include <nlohmann/json.hpp>

class MarkdownController;
class MarkdownPage;

class LastAIEditPreview : public QWidget {
    Q_OBJECT
public:
    static constexpr auto kTag = "listAIEditPreview";

    explicit LastAIEditPreview(nlohmann::ordered_json records, QWidget* parent = nullptr);

    MarkdownController* controller() const { return m_controller; }
    MarkdownPage* editor() const { return m_editor; }

private:
    void fill();

    nlohmann::ordered_json m_records;
    MarkdownController* m_controller = nullptr;
    MarkdownPage* m_editor = nullptr;
};
