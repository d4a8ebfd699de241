// The composer box of a chat: size toggle, text field, a slot for the answer-source picker, the
// attach and help buttons, the send button (only for non-blank text), and the bottom row with the
// model chips, the web-search toggle, "个性化模块" and the button-set toggle. The box is a drop
// target for files. It only reports what the user did; the page acts. Owned by its page.
#pragma once

#include <QMimeData> // complete for the signal argument
#include <QStringList>
#include <QWidget>

class ComposerField;
class QHBoxLayout;
class QPushButton;

class ComposerBox : public QWidget {
    Q_OBJECT
public:
    // The chips' state the page owns.
    struct Chips {
        QString model2; // the chosen chip model
        QString generalModel; // "通用"'s model value, empty when the project has none
        QString writingModel; // "写作增强"'s model value
        bool isOnline = false;
    };

    // The panels' box has neither the size toggle nor the bottom row, and Enter sends.
    enum class Kind { Workspace, Panel };

    explicit ComposerBox(QWidget* parent = nullptr);
    explicit ComposerBox(Kind kind, QWidget* parent = nullptr);

    ComposerField* field() const { return m_field; }
    QPushButton* sendButton() const { return m_send; }
    // Puts the answer-source picker beside the field (the box takes it).
    void setPicker(QWidget* picker);
    void setChips(const Chips& chips);
    bool buttonSetShown() const { return m_buttonSetShown; }

signals:
    void sendRequested();
    void attachRequested();
    void filesDropped(const QStringList& paths);
    void attachmentsPasted(const QMimeData* source);
    void model2Chosen(const QString& value);
    void onlineChanged(bool on);
    void personalModuleRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;

private:
    void refresh();
    void chooseChip(const QString& value, const QString& missing);

    ComposerField* m_field;
    QHBoxLayout* m_inputRow;
    QPushButton* m_sizeToggle;
    QPushButton* m_send;
    QPushButton* m_general;
    QPushButton* m_writing;
    QPushButton* m_online;
    QPushButton* m_personal;
    QPushButton* m_buttonSet;
    Chips m_chips;
    bool m_buttonSetShown = false;
    Kind m_kind = Kind::Workspace;
};
