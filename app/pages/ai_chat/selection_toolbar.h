// The floating toolbar over text selected in the conversation: "复制", "添加知识库" and
// "添加资料库", each closing the toolbar first and working on the controller's selectedText.
#pragma once

#include <QPointer>
#include <QWidget>
#include <functional>

class AiChatController;
class QPushButton;

class SelectionToolbar : public QWidget {
    Q_OBJECT
public:
    explicit SelectionToolbar(AiChatController* controller, QWidget* parent = nullptr);

    QPushButton* copyButton() const { return m_copy; }
    QPushButton* materialButton() const { return m_material; }
    QPushButton* graphButton() const { return m_graph; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QPushButton* action(const QString& text, std::function<void(AiChatController&, const QString&)> run);

    QPointer<AiChatController> m_controller;
    QPushButton* m_copy = nullptr;
    QPushButton* m_material = nullptr;
    QPushButton* m_graph = nullptr;
};
