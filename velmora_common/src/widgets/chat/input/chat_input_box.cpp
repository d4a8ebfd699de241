/*
 * Runs the input area of a conversation as a small state machine. Taps, focus changes, keys and
 * the page's setters change a few flags, and rebuild() then makes the visible widgets match them,
 * creating or deleting the emoji and toolbox panels on the way. Focus is part of that state: when
 * the field gains it, the panels and voice mode are switched off, so handlers that open one of
 * these drop the focus afterwards. The event filter sees the field's keys first and routes Enter
 * to send() and Ctrl+V to pasteImg(). Results leave through the callbacks in m_inputs, each of
 * which may be unset.
 */
#include "widgets/chat/input/chat_input_box.h"

#include "framework/plain_label.h"
#include "res/screen_adapt.h"
#include "res/str_res.h"
#include "res/styles.h"
#include "utils/im_logger.h"
#include "utils/im_utils.h"
#include "utils/private_files.h"
#include "widgets/chat/chat_values.h"
#include "widgets/chat/keyboard_visibility.h"
#include "widgets/image_view.h"

#include <QApplication>
#include <QClipboard>
#include <QEasingCurve>
#include <QFile>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QImage>
#include <QKeyEvent>
#include <QLabel>
#include <QMimeData>
#include <QSaveFile>
#include <QStackedLayout>
#include <QVBoxLayout>
#include <QVariantAnimation>
#include <algorithm>

namespace velmora_common {

namespace {

constexpr int kPanelEnterMs = 200;

// A panel's entrance: its content slides up from 100 units below with an ease-out curve while its
// opacity rises from 0 to 1 over the first 65 % of the time.
void enterPanel(QWidget* panel)
{
    auto* opacity = new QGraphicsOpacityEffect(panel);
    opacity->setOpacity(0);
    panel->setGraphicsEffect(opacity);
    // Read before the first step moves the margins; each step is computed from these values, so
    // rounding does not add up.
    const QMargins resting = panel->contentsMargins();
    const int drop = qRound(ScreenAdapt::h(100));
    // The animation is a child of the panel, so a panel deleted by rebuild() halfway through takes
    // its entrance with it.
    auto* entrance = new QVariantAnimation(panel);
    entrance->setDuration(kPanelEnterMs);
    entrance->setStartValue(0.0);
    entrance->setEndValue(1.0);
    QObject::connect(
        entrance, &QVariantAnimation::valueChanged, panel, [panel, opacity, resting, drop](const QVariant& value) {
            const qreal time = value.toReal();
            const int below = qRound((1 - QEasingCurve(QEasingCurve::OutCubic).valueForProgress(time)) * drop);
            // Top grows by as much as bottom shrinks, which shifts the content without changing
            // its height. At half time the curve stands at 0.875, so an eighth of the drop is
            // left.
            panel->setContentsMargins(resting + QMargins(0, below, 0, -below));
            // Half opaque at time 0.325, fully opaque from 0.65 on.
            opacity->setOpacity(std::min(1.0, time / 0.65));
        });
    // Clearing the effect deletes the object the step handler still points to; this is done only
    // here, after the last step.
    QObject::connect(entrance, &QVariantAnimation::finished, panel, [panel, resting] {
        panel->setContentsMargins(resting);
        panel->setGraphicsEffect(nullptr); // a full-opacity effect would only cost painting
    });
    entrance->start(QAbstractAnimation::DeleteWhenStopped);
}

// This size is scaled with ScreenAdapt::w() before use, while the gap below is used in plain
// pixels.
constexpr int kInputButtonSize = 20;
constexpr int kInputBarGap = 15;
constexpr int kFieldMaxLines = 4;

QLabel* disabledInputLabel(QWidget* parent)
{
    auto* label = new PlainLabel(StrRes::notSendMessageNotInGroup(), parent);
    label->setTextFormat(Qt::PlainText);
    label->setFont(Styles::ts_8E9AB0_14sp().font(label->font()));
    setTextColor(label, Styles::ts_8E9AB0_14sp().color);
    return label;
}

// The pasted image's file: "截图.png" in the private paste folder, never over an earlier one.
QString pastedImagePath()
{
    return PrivateFiles::uniquePath(IMUtils::createTempDir(QStringLiteral("paste")) + QStringLiteral("/截图.png"));
}

} // namespace

ChatTextField::ChatTextField(const QHash<QString, QString>& atNameMap, const TextStyle& inputStyle,
    const TextStyle& mentionStyle, QWidget* parent)
    : MentionTextEdit(parent)
{
    setAtNameMap(atNameMap);
    setMentionStyle(mentionStyle);
    setFont(inputStyle.font(font()));
    QPalette palette = this->palette();
    palette.setColor(QPalette::Text, inputStyle.color);
    setPalette(palette);
    setFrameShape(QFrame::NoFrame);
    setCursorWidth(2);
    setVerticalScrollBarPolicy(Qt::ScrollBarAsNeeded);
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    document()->setDocumentMargin(4);
    // Connected after the font and document margin are set, since the height is worked out from
    // both; the direct call gives the still empty field its first height.
    connect(document(), &QTextDocument::contentsChanged, this, &ChatTextField::fitLines);
    fitLines();
}

void ChatTextField::fitLines()
{
    // One line at least, four at most; beyond that it scrolls.
    const int line = fontMetrics().lineSpacing();
    const int margins = int(2 * document()->documentMargin());
    const int content = int(document()->size().height());
    // With a line spacing of 20 and a margin of 4 on each side the limits are 28 and 88: a
    // document 48 high keeps its height, one 128 high is cut to 88 and scrolls.
    setFixedHeight(std::clamp(content, line + margins, kFieldMaxLines * line + margins));
}

ChatDisableInputBox::ChatDisableInputBox(QWidget* parent)
    : QWidget(parent)
{
    setFixedHeight(qRound(ScreenAdapt::h(56)));
    setAutoFillBackground(true);
    QPalette palette = this->palette();
    palette.setColor(QPalette::Window, QColor(0xFFF0F2F6));
    setPalette(palette);
    auto* row = new QHBoxLayout(this);
    row->setSpacing(6);
    // Equal stretches at both ends keep the icon and text centred.
    row->addStretch(1);
    row->addWidget(new ImageView(QStringLiteral("assets/images/ic_warn.webp"), ScreenAdapt::w(14), ScreenAdapt::h(14)));
    row->addWidget(disabledInputLabel(this));
    row->addStretch(1);
}

ChatInputBox::ChatInputBox(ChatInputBoxInputs inputs, QWidget* parent)
    : QWidget(parent)
    , m_inputs(std::move(inputs))
{
    // Made before buildBar(), which places it in the frame and thereby gives it a parent.
    m_field = new ChatTextField(m_inputs.atNameMap, m_inputs.inputStyle, Styles::ts_0089FF_17sp());
    m_field->installEventFilter(this);
    // Text of spaces alone counts too: it swaps the add button for the send button and makes the
    // AI button fully opaque.
    connect(m_field, &QTextEdit::textChanged, this, [this] {
        // The text listener: the send button follows the untrimmed text.
        m_hasText = !m_field->toPlainText().isEmpty();
        m_opacity = m_hasText ? 1 : 0.4;
        rebuild();
    });

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_normal = new QWidget(this);
    auto* normal = new QVBoxLayout(m_normal);
    normal->setContentsMargins(0, 0, 0, 0);
    normal->setSpacing(0);
    m_bar = buildBar();
    normal->addWidget(m_bar);
    column->addWidget(m_normal);
    m_disabledBox = new ChatDisableInputBox(this);
    column->addWidget(m_disabledBox);
    if (m_inputs.multiSelectToolbox) {
        // The page's widget becomes a child of this box, which therefore deletes it along with
        // itself.
        m_inputs.multiSelectToolbox->setParent(this);
        column->addWidget(m_inputs.multiSelectToolbox);
    }
    // Must come last, because rebuild() touches every widget made above.
    rebuild();
}

// Builds the row once; afterwards rebuild() only shows and hides its parts. It needs m_field and
// m_inputs to be set already.
QWidget* ChatInputBox::buildBar()
{
    auto* bar = new QWidget(this);
    bar->setMinimumHeight(qRound(kInputBoxMinHeight()));
    bar->setAutoFillBackground(true);
    QPalette palette = bar->palette();
    palette.setColor(QPalette::Window, m_inputs.cardColor);
    bar->setPalette(palette);
    auto* row = new QHBoxLayout(bar);
    row->setContentsMargins(kInputBarGap, 6, kInputBarGap, 6);
    row->setSpacing(kInputBarGap);

    const qreal side = ScreenAdapt::w(kInputButtonSize);
    m_emojiButton = new ImageView(
        QStringLiteral("assets/ai/emoji_btn.png"), side, side, m_inputs.iconColor, 1, [this] { onTapEmoji(); });
    m_speakButton = new ImageView(QStringLiteral("assets/images/ic_open_voice.webp"), side, side, Styles::c_8E9AB0(), 1,
        [this] { onTapSpeak(); });
    m_keyboardButton = new ImageView(QStringLiteral("assets/images/ic_open_keyboard.webp"), side, side,
        Styles::c_8E9AB0(), 1, [this] { onTapLeftKeyboard(); });

    // The text column: the framed field and the quote strip under it.
    m_textColumn = new QWidget;
    auto* texts = new QVBoxLayout(m_textColumn);
    texts->setContentsMargins(0, 0, 0, 0);
    texts->setSpacing(4);
    auto* frame = new QWidget;
    frame->setObjectName(QStringLiteral("chatInputFrame"));
    // The id selector keeps the border and background on the frame itself, so the widgets inside
    // do not inherit them.
    frame->setStyleSheet(QStringLiteral("#chatInputFrame{border:2px solid qlineargradient(x1:0,y1:0,x2:1,y2:1,"
                                        "stop:0 #8F76E7,stop:1 #0089FF);border-radius:8px;background:%1;}")
                             .arg(m_inputs.backgroundColor.name()));
    auto* frameLayout = new QVBoxLayout(frame);
    frameLayout->setContentsMargins(4, 2, 4, 2);
    m_field->setStyleSheet(QStringLiteral("background:transparent;"));
    frameLayout->addWidget(m_field);
    texts->addWidget(frame);
    m_quote = new QWidget;
    m_quote->setObjectName(QStringLiteral("chatQuoteStrip"));
    m_quote->setStyleSheet(QStringLiteral("#chatQuoteStrip{background:white;border-radius:4px;}"));
    m_quote->setCursor(Qt::PointingHandCursor);
    // The strip is a plain widget without a click signal, so eventFilter() watches for its mouse
    // release.
    m_quote->installEventFilter(this);
    auto* quoteRow = new QHBoxLayout(m_quote);
    quoteRow->setContentsMargins(8, 4, 8, 4);
    m_quoteLabel = new PlainLabel(m_quote);
    m_quoteLabel->setTextFormat(Qt::PlainText);
    m_quoteLabel->setWordWrap(true);
    m_quoteLabel->setStyleSheet(QStringLiteral("color:#0C1C33;font-size:12px;"));
    // The label, like the delete icon below, lets the mouse through to the strip, so a tap
    // anywhere on it clears the quote.
    m_quoteLabel->setAttribute(Qt::WA_TransparentForMouseEvents);
    quoteRow->addWidget(m_quoteLabel, 1);
    auto* clear
        = new ImageView(QStringLiteral("assets/images/ic_del_quote.webp"), ScreenAdapt::w(14), ScreenAdapt::h(14));
    clear->setAttribute(Qt::WA_TransparentForMouseEvents);
    quoteRow->addWidget(clear);
    texts->addWidget(m_quote);

    auto* middle = new QWidget;
    // The text column and the record bar share one place; switching between them keeps the typed
    // text.
    m_middle = new QStackedLayout(middle);
    m_middle->addWidget(m_textColumn);
    if (m_inputs.voiceRecordBar)
        m_middle->addWidget(m_inputs.voiceRecordBar);

    m_sendButton = new ImageView(QStringLiteral("assets/ai/send_btn.png"), side, side, {}, 1, [this] { send(); });
    m_addButton = new ImageView(
        QStringLiteral("assets/ai/add_btn.png"), side, side, m_inputs.iconColor, 1, [this] { toggleToolbox(); });
    m_aiButton = new ImageView(QStringLiteral("assets/ai/ai_btn.png"), side, side, {}, 1, [this] {
        if (m_inputs.onTapAi)
            m_inputs.onTapAi(QString());
    });
    // rebuild() casts this button's effect to exactly this type without a check, so it must stay
    // installed and must not be replaced by another kind.
    m_aiButton->setGraphicsEffect(new QGraphicsOpacityEffect(m_aiButton));

    row->addWidget(m_emojiButton);
    row->addWidget(m_speakButton);
    row->addWidget(m_keyboardButton);
    row->addWidget(middle, 1);
    row->addWidget(m_sendButton);
    row->addWidget(m_addButton);
    row->addWidget(m_aiButton);
    return bar;
}

// Applies all flags to the widgets and can be called at any time: a panel already in the wanted
// state is left alone. Code that changes a flag has to call this for the change to show.
void ChatInputBox::rebuild()
{
    // Multi-select wins over disabled: with both set, neither the normal bar nor the disabled box
    // is shown.
    m_normal->setVisible(!m_multiSelect && !m_disabled);
    m_disabledBox->setVisible(!m_multiSelect && m_disabled);
    if (m_inputs.multiSelectToolbox)
        m_inputs.multiSelectToolbox->setVisible(m_multiSelect);

    m_speakButton->setVisible(!m_voiceMode);
    m_keyboardButton->setVisible(m_voiceMode);
    // Without a record bar the text column stays on show even in voice mode.
    m_middle->setCurrentWidget(m_voiceMode && m_inputs.voiceRecordBar ? m_inputs.voiceRecordBar : m_textColumn);
    m_quoteLabel->setText(m_quoteText);
    m_quote->setVisible(!m_quoteText.isEmpty());
    m_sendButton->setVisible(m_hasText);
    m_addButton->setVisible(!m_hasText);
    static_cast<QGraphicsOpacityEffect*>(m_aiButton->graphicsEffect())->setOpacity(m_opacity);

    // A hidden panel is removed entirely; it is made anew when it opens again.
    auto* normal = static_cast<QVBoxLayout*>(m_normal->layout());
    // A panel is built only when wanted, not yet there and its factory is set, so repeated calls
    // do not restart the entrance or build a second one.
    if (m_emojiVisible && !m_emojiPanel && m_inputs.emojiView) {
        m_emojiPanel = m_inputs.emojiView(m_field);
        // Index 1 is directly under the bar; the toolbox is appended at the end instead.
        normal->insertWidget(1, m_emojiPanel);
        m_emojiPanel->show();
        enterPanel(m_emojiPanel);
    } else if (!m_emojiVisible && m_emojiPanel) {
        // The QPointer turns null by itself on deletion, which is what lets the next opening build
        // a new panel.
        delete m_emojiPanel;
    }
    if (m_toolboxVisible && !m_toolboxPanel && m_inputs.toolbox) {
        m_toolboxPanel = m_inputs.toolbox();
        normal->addWidget(m_toolboxPanel);
        m_toolboxPanel->show();
        enterPanel(m_toolboxPanel);
    } else if (!m_toolboxVisible && m_toolboxPanel) {
        delete m_toolboxPanel;
    }
}

void ChatInputBox::setQuoteText(const QString& text)
{
    m_quoteText = text;
    rebuild();
}

void ChatInputBox::setDisabled(bool disabled)
{
    m_disabled = disabled;
    rebuild();
}

void ChatInputBox::setMultiSelect(bool multiSelect)
{
    m_multiSelect = multiSelect;
    rebuild();
}

void ChatInputBox::focus()
{
    m_field->setFocus(Qt::OtherFocusReason);
}

void ChatInputBox::unfocus()
{
    m_field->clearFocus();
}

// Losing focus only reports the keyboard as hidden, so voice mode survives the unfocus() at the
// end; gaining focus would reset it.
void ChatInputBox::onTapSpeak()
{
    m_voiceMode = true;
    m_emojiVisible = false;
    m_toolboxVisible = false;
    rebuild();
    unfocus();
}

// The flags are cleared here even though gaining focus clears them too, because a field that
// already has the focus gets no new event. rebuild() comes first so that the field is on show
// before it is focused.
void ChatInputBox::onTapLeftKeyboard()
{
    m_voiceMode = false;
    m_emojiVisible = false;
    m_toolboxVisible = false;
    rebuild();
    focus();
}

// Opens the panel but does not toggle it: a second tap leaves it open. Focusing the field or
// choosing another mode closes it.
void ChatInputBox::onTapEmoji()
{
    m_voiceMode = false;
    m_emojiVisible = true;
    m_toolboxVisible = false;
    rebuild();
    unfocus();
}

// Opening takes the focus from the field; closing gives it back, so the user can go on typing.
void ChatInputBox::toggleToolbox()
{
    m_voiceMode = false;
    m_emojiVisible = false;
    m_toolboxVisible = !m_toolboxVisible;
    rebuild();
    if (m_toolboxVisible)
        unfocus();
    else
        focus();
}

// Passes the text on but does not clear the field; that is left to the receiver of onSend.
void ChatInputBox::send()
{
    // Focusing the field would close the emoji panel through the event filter, so an open panel is
    // left as it is and several messages can be sent from it.
    if (!m_emojiVisible)
        focus();
    if (m_inputs.onSend)
        m_inputs.onSend(IMUtils::safeTrim(m_field->rawText()));
}

void ChatInputBox::insertNewLineAtCursor()
{
    // textCursor() returns a copy, so the moved cursor has to be handed back to the field.
    QTextCursor cursor = m_field->textCursor();
    cursor.insertText(QStringLiteral("\n")); // replaces a selected range, leaves the caret after it
    m_field->setTextCursor(cursor);
}

bool ChatInputBox::pasteImg()
{
    const QMimeData* data = QGuiApplication::clipboard()->mimeData();
    if (!data)
        return false;
    // Only local files count; a web address in the clipboard is passed over. With one local file
    // and one web address, just the file is reported.
    QStringList files;
    for (const QUrl& url : data->urls())
        if (url.isLocalFile())
            files.append(url.toLocalFile());
    if (!files.isEmpty()) {
        for (const QString& file : files)
            if (m_inputs.onPasteFile)
                m_inputs.onPasteFile(file);
        // Files take precedence: an image in the same clipboard content is then not looked at.
        return true;
    }
    Logger::print(QStringLiteral("我什么都不能给你，因为我也咩有😭"));
    const QImage image = data->hasImage() ? qvariant_cast<QImage>(data->imageData()) : QImage();
    // Neither files nor an image: false lets the field do its ordinary text paste.
    if (image.isNull())
        return false;
    // The callback runs inside this block too, so a std::exception it throws is logged and
    // reported as nothing pasted.
    try {
        const QString path = pastedImagePath();
        QSaveFile file(path);
        // QSaveFile writes to a temporary file and moves it into place on commit(), so a failed
        // encode leaves no half-written image under the final name.
        if (!file.open(QIODevice::WriteOnly) || !image.save(&file, "PNG") || !file.commit())
            return false;
        // Done after commit(), when the file exists under its final name, and before the path is
        // handed out.
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        if (m_inputs.onPasteFile)
            m_inputs.onPasteFile(path);
        return true;
    } catch (const std::exception& error) {
        Logger::print(QStringLiteral("paste: %1").arg(QString::fromUtf8(error.what())));
        return false;
    }
}

// Runs before the watched widget handles the event; returning true keeps the event from it, and
// breaking out of the switch lets the field handle it as usual.
bool ChatInputBox::eventFilter(QObject* watched, QEvent* event)
{
    if (watched == m_quote && event->type() == QEvent::MouseButtonRelease) {
        if (m_inputs.onClearQuote)
            m_inputs.onClearQuote();
        return true;
    }
    if (watched != m_field)
        return QWidget::eventFilter(watched, event);
    switch (event->type()) {
    // Typing and the panels exclude each other: whatever gives the field focus, be it a click or
    // focus(), closes both panels and leaves voice mode.
    case QEvent::FocusIn:
        m_toolboxVisible = false;
        m_emojiVisible = false;
        m_voiceMode = false;
        rebuild();
        KeyboardVisibility::instance().report(true);
        break;
    case QEvent::FocusOut:
        // The flags are left alone here, since the tap handlers set them before they drop the
        // focus.
        KeyboardVisibility::instance().report(false);
        break;
    case QEvent::KeyPress: {
        auto* key = static_cast<QKeyEvent*>(event);
        // Repeats from a held key skip this handling and go on to the field, so holding Enter
        // calls send() only once.
        if (key->isAutoRepeat())
            break;
        if (key->key() == Qt::Key_Shift) {
            Logger::print(QStringLiteral("Shift was pressed!"));
            // The modifier is remembered from its own press and cleared on its release; the Enter
            // branch below reads this flag and not the event's modifiers.
            m_shiftHeld = true;
        } else if (key->key() == Qt::Key_Return) {
            // The main Enter only (the keypad's is Qt::Key_Enter); the field adds no line itself.
            if (m_shiftHeld) {
                Logger::print(QStringLiteral("Shift + Enter was pressed!"));
                insertNewLineAtCursor();
            } else {
                Logger::print(QStringLiteral("Enter was pressed!"));
                send();
            }
            // Swallowed in both cases, because the newline has already been inserted or the text
            // sent.
            return true;
        } else if (key->key() == Qt::Key_Control) {
            Logger::print(QStringLiteral("paste was pressed!"));
            // Kept like the Shift flag, and tells a paste from a plain typed V.
            m_ctrlHeld = true;
        } else if (m_ctrlHeld && key->key() == Qt::Key_V) {
            Logger::print(QStringLiteral("Ctrl + V was pressed!"));
            // Files or an image pasted: the field does not also paste their text.
            if (pasteImg())
                return true;
        }
        break;
    }
    case QEvent::KeyRelease: {
        auto* key = static_cast<QKeyEvent*>(event);
        if (key->isAutoRepeat())
            break;
        if (key->key() == Qt::Key_Shift) {
            m_shiftHeld = false;
        } else if (key->key() == Qt::Key_Control) {
            Logger::print(QStringLiteral("paste was pressed!"));
            m_ctrlHeld = false;
        }
        break;
    }
    default:
        break;
    }
    return QWidget::eventFilter(watched, event);
}

} // namespace velmora_common
