// The panel of files dropped or pasted onto the conversation page: the target conversation, one
// card per file with a delete control that asks first, and "发送(n)" / "取消". Itself a drop
// target for more files. Shows the controller's dragFiles; owned by the page.
#pragma once

#include <QPointer>
#include <QStringList>
#include <QWidget>
#include <functional>

class AiChatController;
class QMimeData;
class QPushButton;
class QVBoxLayout;

// A widget that hands the local files dropped on it to `onDrop`.
class FileDropArea : public QWidget {
    Q_OBJECT
public:
    explicit FileDropArea(std::function<void(const QStringList&)> onDrop, QWidget* parent = nullptr);

    // The local files of a drop, in order; nothing for other content.
    static QStringList localFiles(const QMimeData* mime);

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    std::function<void(const QStringList&)> m_onDrop;
};

class DragPanel : public FileDropArea {
    Q_OBJECT
public:
    static constexpr int kWidth = 300;
    static constexpr int kHeight = 500;

    explicit DragPanel(AiChatController* controller, QWidget* parent = nullptr);

    QPushButton* sendButton() const { return m_send; }
    QPushButton* cancelButton() const { return m_cancel; }
    QPushButton* closeButton() const { return m_close; }
    // The delete controls of the file cards, in list order.
    QList<QPushButton*> deleteButtons() const { return m_deletes; }

    // Redraws the file list and the send count from the controller.
    void refresh();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QWidget* fileCard(const QString& file);
    void confirmDelete(const QString& file);

    QPointer<AiChatController> m_controller;
    QVBoxLayout* m_files = nullptr;
    QPushButton* m_send = nullptr;
    QPushButton* m_cancel = nullptr;
    QPushButton* m_close = nullptr;
    QList<QPushButton*> m_deletes;
};
