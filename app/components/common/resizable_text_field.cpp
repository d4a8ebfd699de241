/*
 * Lays out an optional prompt with a grey bar at its side over a frameless editor, and keeps the
 * editor as tall as its text. Each text change first refits the height, then passes the plain text
 * to the callback, if there is one. The widget paints the rounded box itself, and the transparent
 * editor lets it show through.
 */
#include "components/common/resizable_text_field.h"

#include "components/common/edit_line_height.h"
#include "framework/plain_label.h"
#include <QAbstractTextDocumentLayout>
#include <QFrame>
#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPlainTextEdit>
#include <QVBoxLayout>

namespace {

constexpr int kMinLines = 3;
const QColor kMutedGrey(0x8E, 0x9A, 0xB0);

} // namespace

ResizableTextField::ResizableTextField(const Options& options, QWidget* parent)
    : QWidget(parent)
    , m_editor(new QPlainTextEdit)
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(10, 8, 10, 8);
    column->setSpacing(6);

    if (!options.prompt.isEmpty()) {
        m_prompt = new QWidget;
        auto* row = new QHBoxLayout(m_prompt);
        row->setContentsMargins(0, 0, 0, 0);
        row->setSpacing(6);
        auto* line = new QFrame;
        line->setFixedWidth(2);
        line->setStyleSheet(QStringLiteral("background: %1;").arg(kMutedGrey.name()));
        auto* text = plainLabel(options.prompt);
        text->setWordWrap(true);
        text->setStyleSheet(QStringLiteral("color: %1; font-size: 14px;").arg(kMutedGrey.name()));
        row->addWidget(line);
        row->addWidget(text, 1);
        column->addWidget(m_prompt);
    }

    m_editor->setFrameShape(QFrame::NoFrame);
    m_editor->setFont(options.font);
    m_editor->setPlaceholderText(options.hint);
    // The editor grows with its text, so there is nothing for a bar to scroll.
    m_editor->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // HexArgb keeps the colour's alpha, which the default form of name() would drop.
    m_editor->setStyleSheet(QStringLiteral("QPlainTextEdit { background: transparent; color: %1; }")
                                .arg(options.textColor.name(QColor::HexArgb)));
    column->addWidget(m_editor);

    // The callback is copied into the handler because `options` is only a reference that may be
    // gone once the constructor returns.
    connect(m_editor, &QPlainTextEdit::textChanged, this, [this, onChanged = options.onChanged] {
        fitHeight();
        if (onChanged)
            onChanged(m_editor->toPlainText());
    });
    // No text change has been signalled yet, so the starting height is set here.
    fitHeight();
}

// At least three lines; otherwise as high as the text, without a limit.
void ResizableTextField::fitHeight()
{
    // Frame and document margin lie both above and below the text, hence twice: no frame and a
    // margin of 4 add 8 pixels.
    const int frame = 2 * (m_editor->frameWidth() + int(m_editor->document()->documentMargin()));
    // The plain-text layout measures its height in lines, wrapped lines included.
    const int visualLines = qMax(kMinLines, int(m_editor->document()->documentLayout()->documentSize().height()));
    // One line of text still gets the height of three, five wrapped lines get that of five; the
    // frame and one spare pixel come on top.
    m_editor->setFixedHeight(editLinesHeight(m_editor->font(), visualLines) + 1 + frame);
}

void ResizableTextField::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    // White at alpha 20 of 255, about 8 percent, so the box only lightens what lies behind it.
    painter.setBrush(QColor(255, 255, 255, 20));
    painter.drawRoundedRect(QRectF(rect()), 8, 8);
}
