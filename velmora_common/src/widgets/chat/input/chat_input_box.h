// The bar at the foot of a conversation: emoji button, voice/keyboard switch, the text field (or
// the hold-to-talk bar) with the quote strip under it, send/add button and AI button; under the
// bar the emoji panel or the toolbox. Shows the multi-select bar instead while messages are
// selected, and ChatDisableInputBox when sending is not allowed. Sends nothing itself: it hands
// the trimmed text, pasted files and the AI tap to the page's callbacks. Owned by the page.
#pragma once

#include "res/styles.h"
#include "widgets/chat/text/mention_text_edit.h"

#include <QColor>
#include <QHash>
#include <QPointer>
#include <QWidget>
#include <functional>

class QLabel;
class QStackedLayout;

namespace velmora_common {

class ImageView;

// The input's text field: mentions drawn by name, one to four lines high, then it scrolls.
class ChatTextField : public MentionTextEdit {
    Q_OBJECT
public:
    ChatTextField(const QHash<QString, QString>& atNameMap, const TextStyle& inputStyle, const TextStyle& mentionStyle,
        QWidget* parent = nullptr);

private:
    void fitLines();
};

// "无法在已退出的群聊中发送消息" in place of the input bar.
class ChatDisableInputBox : public QWidget {
    Q_OBJECT
public:
    explicit ChatDisableInputBox(QWidget* parent = nullptr);
};

struct ChatInputBoxInputs {
    QHash<QString, QString> atNameMap;
    TextStyle inputStyle = Styles::ts_0C1C33_17sp();
    // Made anew each time the panel opens; the emoji panel writes into the given field.
    std::function<QWidget*()> toolbox;
    std::function<QWidget*(QTextEdit* field)> emojiView;
    // Kept for the box's life (hidden while typing).
    QWidget* voiceRecordBar = nullptr;
    QWidget* multiSelectToolbox = nullptr;
    std::function<void(const QString&)> onSend;
    std::function<void(const QString&)> onTapAi;
    std::function<void()> onClearQuote;
    std::function<void(const QString& path)> onPasteFile;
    QColor cardColor = Qt::white;
    QColor backgroundColor = QColor(0xF4F5F7);
    // The emoji and ＋ buttons' colour (their images are one-coloured shapes).
    QColor iconColor = QColor(0x0C1C33);
};

class ChatInputBox : public QWidget {
    Q_OBJECT
public:
    explicit ChatInputBox(ChatInputBoxInputs inputs, QWidget* parent = nullptr);

    void setQuoteText(const QString& text);
    void setDisabled(bool disabled);
    void setMultiSelect(bool multiSelect);

    ChatTextField* textField() const { return m_field; }
    bool toolboxVisible() const { return m_toolboxVisible; }
    bool emojiVisible() const { return m_emojiVisible; }
    bool voiceMode() const { return m_voiceMode; }
    bool hasText() const { return m_hasText; }
    qreal aiOpacity() const { return m_opacity; }
    QWidget* bar() const { return m_bar; }
    QWidget* emojiPanel() const { return m_emojiPanel; }
    QWidget* toolboxPanel() const { return m_toolboxPanel; }
    QWidget* quoteStrip() const { return m_quote; }
    QWidget* disabledBox() const { return m_disabledBox; }
    ImageView* emojiButton() const { return m_emojiButton; }
    ImageView* speakButton() const { return m_speakButton; }
    ImageView* keyboardButton() const { return m_keyboardButton; }
    ImageView* sendButton() const { return m_sendButton; }
    ImageView* addButton() const { return m_addButton; }
    ImageView* aiButton() const { return m_aiButton; }

    void onTapSpeak();
    void onTapLeftKeyboard();
    void onTapEmoji();
    void toggleToolbox();
    void send();
    void insertNewLineAtCursor();
    // Files on the clipboard (each to onPasteFile), else its image as a new private "截图.png".
    // True when something was pasted.
    bool pasteImg();

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QWidget* buildBar();
    void rebuild();
    void focus();
    void unfocus();

    ChatInputBoxInputs m_inputs;
    bool m_toolboxVisible = false;
    bool m_emojiVisible = false;
    bool m_voiceMode = false;
    bool m_hasText = false;
    qreal m_opacity = 0.4;
    bool m_shiftHeld = false;
    bool m_ctrlHeld = false;
    bool m_disabled = false;
    bool m_multiSelect = false;
    QString m_quoteText;

    ChatTextField* m_field = nullptr;
    QWidget* m_normal = nullptr;
    QWidget* m_bar = nullptr;
    QWidget* m_textColumn = nullptr;
    QStackedLayout* m_middle = nullptr;
    QWidget* m_quote = nullptr;
    QLabel* m_quoteLabel = nullptr;
    QPointer<QWidget> m_emojiPanel;
    QPointer<QWidget> m_toolboxPanel;
    ChatDisableInputBox* m_disabledBox = nullptr;
    ImageView* m_emojiButton = nullptr;
    ImageView* m_speakButton = nullptr;
    ImageView* m_keyboardButton = nullptr;
    ImageView* m_sendButton = nullptr;
    ImageView* m_addButton = nullptr;
    ImageView* m_aiButton = nullptr;
};

} // namespace velmora_common
