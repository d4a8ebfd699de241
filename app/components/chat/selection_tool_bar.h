// The chat panels' selection toolbar: a rounded card with "复制", "添加知识库" and "添加资料库",
// each hiding the bar before it acts on the selected text: copy (toast "已复制到剪贴板"), the
// layer dialog and a text material at the chosen layer (then `knowledgeAdded`), or the text as an
// IM text material.
// Floats over its panel; the panel places it and keeps the selected text.
#pragma once

#include <QCoroTask>
#include <QWidget>
#include <functional>

class SelectionToolBar : public QWidget {
    Q_OBJECT
public:
    // `projectId` and `selectedText` are read at each tap; with `addToBody` the bar opens with
    // "添加到正文", which hands the text to it (the report chat).
    SelectionToolBar(std::function<QString()> projectId, std::function<QString()> selectedText, QWidget* parent,
        std::function<void(const QString&)> addToBody = {});

    // Puts `text` on the clipboard and shows "已复制到剪贴板".
    static void copyText(const QString& text);
    // The layer dialog, then `text` as a text material at the chosen layer; true when it was added.
    static QCoro::Task<bool> addKnowledgeAtLayer(QString projectId, QString text);

signals:
    // "添加知识库" added the selected text.
    void knowledgeAdded();

private:
    std::function<QString()> m_projectId;
    std::function<QString()> m_selectedText;
};
