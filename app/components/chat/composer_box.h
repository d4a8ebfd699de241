// The composer box of a chat: size toggle, text field, a slot for the answer-source picker, the
// attach and help buttons, the send button (only for non-blank text), and the bottom row with the
// model chips, the web-search toggle, "个性化模块" and the button-set toggle. The box is a drop
// target for files. It only reports what the user did; the page acts. Owned by its page.
// The new-session kind has no size toggle, a 5 to 16 line field with its own hint, only the send
// button beside the field (always there, grey and inactive while the text is blank) and the
// picker, attach and help at the right end of the bottom row.
#pragma once

#include <QMimeData> // complete for the signal argument
#include <QStringList>
#include <QWidget>

#include <memory>

class ComposerDraft;
class ComposerField;
class DraftStore;
class IosSwitch;
class QGridLayout;
class QHBoxLayout;
class QLabel;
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

    // Chat: the workspace's box; NewSession: the new-session page's; Panel: the chat panels' box,
    // without the size toggle and the bottom row, where Enter sends; Report: the report chat's,
    // the workspace's box without the size toggle and with "自动撰写" after the model chips.
    enum class Kind { Chat, NewSession, Panel, Report };

    // The field's least width: below it the picker group goes under the field.
    static constexpr int kLeastFieldWidth = 160;

    explicit ComposerBox(Kind kind = Kind::Chat, QWidget* parent = nullptr);

    QSize sizeHint() const override;
    // As narrow as the field and the send button with the picker group under them.
    QSize minimumSizeHint() const override;

    ComposerField* field() const { return m_field; }
    QPushButton* sendButton() const { return m_send; }
    // Puts the answer-source picker beside the field (the box takes it).
    void setPicker(QWidget* picker);
    void setChips(const Chips& chips);
    bool buttonSetShown() const { return m_buttonSetShown; }
    // Files dropped on `area` (beside the box) are taken as if dropped on the box.
    void addDropArea(QWidget* area);
    // Keeps the field's text as the conversation's draft in `store`: shown now, kept as it changes.
    void keepDraft(std::unique_ptr<DraftStore> store);

signals:
    void sendRequested();
    void attachRequested();
    void filesDropped(const QStringList& paths);
    void attachmentsPasted(const QMimeData* source);
    void model2Chosen(const QString& value);
    void onlineChanged(bool on);
    void personalModuleRequested();
    void autoWriteRequested();

protected:
    void dragEnterEvent(QDragEnterEvent* event) override;
    void dropEvent(QDropEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void refresh();
    // The picker group beside the field, or under it where the field would keep less than its least.
    void placeControls();
    void chooseChip(const QString& value, const QString& missing);

    Kind m_kind;
    ComposerField* m_field;
    QHBoxLayout* m_pickerSlot;
    QGridLayout* m_inputGrid = nullptr;
    QWidget* m_controls = nullptr; // picker, attach and help beside the field (not the new-session kind's)
    bool m_controlsUnder = false;
    QPushButton* m_sizeToggle = nullptr;
    QPushButton* m_send;
    QPushButton* m_general;
    QPushButton* m_writing;
    QWidget* m_online; // the web-search box
    IosSwitch* m_onlineSwitch;
    QLabel* m_onlineLabel;
    QPushButton* m_personal;
    QPushButton* m_buttonSet;
    Chips m_chips;
    bool m_buttonSetShown = false;
    ComposerDraft* m_draft = nullptr;
};
