// The emoji panel under the chat input bar: the picker (EmojiLayout) on white, writing into the
// message being written. Made anew each time the input box opens the panel; owned by it.
#pragma once

#include "framework/one_shot_timer.h"
#include "widgets/chat/emoji/emoji_table.h"

#include <QPointer>
#include <QWidget>
#include <chrono>
#include <memory>

class QLabel;
class QListWidget;
class QListWidgetItem;
class QTabBar;
class QTextEdit;
class QToolButton;

namespace velmora_common {

// The picker: a tab an emoji category (recent first), 7 emoji a row, skin tones from a long
// press or the context menu, a backspace button. Reports choices; the caller applies them.
class EmojiLayout : public QWidget {
    Q_OBJECT
public:
    static constexpr int kColumns = 7;
    static constexpr int kMaxEmojiSize = 28;
    static constexpr int kHeight = 250;
    static constexpr std::chrono::milliseconds kLongPress{500};

    explicit EmojiLayout(QWidget* parent = nullptr);

    QTabBar* tabs() const { return m_tabs; }
    QListWidget* grid() const { return m_grid; }
    QLabel* noRecents() const { return m_noRecents; }
    QToolButton* backspaceButton() const { return m_backspace; }
    EmojiTab currentTab() const;
    void showTab(EmojiTab tab);
    // The largest size an emoji is drawn at (kMaxEmojiSize by default).
    void setEmojiSize(int size);
    int emojiSize() const { return m_emojiSize; }
    // The skin-tone forms offered for a grid item (empty when it has none).
    static QStringList variantsOf(const QListWidgetItem* item);

signals:
    void emojiSelected(const QString& emoji);
    void backspacePressed();

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void choose(const QString& emoji);
    void offerVariants(QListWidgetItem* item, const QPoint& globalPos);
    void fitCells();

    QTabBar* m_tabs = nullptr;
    QListWidget* m_grid = nullptr;
    QLabel* m_noRecents = nullptr;
    QToolButton* m_backspace = nullptr;
    int m_emojiSize = kMaxEmojiSize;
    const std::unique_ptr<OneShotTimer> m_longPress = OneShotTimer::create();
    QPoint m_pressAt; // in the grid's viewport
    QPoint m_pressGlobal;
};

class ChatEmojiView : public QWidget {
    Q_OBJECT
public:
    // `controller` is the page's field of the message being written.
    explicit ChatEmojiView(QTextEdit* controller, QWidget* parent = nullptr);

    EmojiLayout* layoutView() const { return m_layout; }

private:
    void append(const QString& emoji);
    void backspace();
    void applyText(const QString& text);

    QPointer<QTextEdit> m_controller;
    EmojiLayout* m_layout = nullptr;
};

} // namespace velmora_common
