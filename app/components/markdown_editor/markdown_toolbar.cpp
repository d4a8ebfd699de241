/*
 * Turns clicks into attribute changes on the editor's selection and mirrors the selection's style
 * back onto the buttons. Actions end in formatSelection() with a key and a value, where a null
 * value clears the attribute, or in undo(), redo() or one of the two insert callbacks. The
 * editor's changed signal runs refresh(), which reads the style again, so the buttons keep no
 * formatting state of their own.
 */
#include "components/markdown_editor/markdown_toolbar.h"

#include "components/line_icons/line_icons.h"
#include "components/markdown_editor/document/document.h"
#include "components/markdown_editor/editor/editor_controller.h"
#include "components/markdown_editor/safe_link.h"
#include "framework/plain_label.h"

#include <QAbstractItemView>
#include <QColorDialog>
#include <QComboBox>
#include <QHBoxLayout>
#include <QInputDialog>
#include <QScrollBar>
#include <QTextDocument>
#include <QToolButton>

namespace {

// The heading box sits in a toolbar that may end at the window's foot: its list opens above it
// when below it would pass the window.
class HeadingBox : public QComboBox {
public:
    using QComboBox::QComboBox;

    void showPopup() override
    {
        // The list has its final place only once the base class has shown it, so it is measured
        // and moved afterwards. With the window's foot at y 900, the box's top at 860 and a list
        // 100 high ending at 984, the list moves up to 760.
        QComboBox::showPopup();
        QWidget* list = view()->window();
        const int windowBottom = window()->mapToGlobal(QPoint(0, window()->height())).y();
        if (list->geometry().bottom() >= windowBottom)
            list->move(list->x(), mapToGlobal(QPoint(0, 0)).y() - list->height());
    }
};

} // namespace

// The strip goes to the base class as its scrolled widget and is read back with widget(), so
// m_strip is ready before any button is parented to it.
MarkdownToolbar::MarkdownToolbar(
    EditorController* editor, std::function<void()> insertTable, std::function<void()> insertImage, QWidget* parent)
    : SideScrollRow(new QWidget, parent)
    , m_editor(editor)
    , m_strip(widget())
{
    setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOn);
    auto* layout = new QHBoxLayout(m_strip);
    layout->setContentsMargins(4, 2, 4, 2);
    layout->setSpacing(2);

    addToggle(QStringLiteral("B"), QStringLiteral("粗体"), InlineKey::bold);
    addToggle(QStringLiteral("I"), QStringLiteral("斜体"), InlineKey::italic);
    addToggle(QStringLiteral("U"), QStringLiteral("下划线"), InlineKey::underline);
    addToggle(QStringLiteral("S"), QStringLiteral("删除线"), InlineKey::strike);
    addButton(QStringLiteral("A"), QStringLiteral("文字颜色"), [this] { pickColor(InlineKey::color); });
    addButton(QStringLiteral("▇"), QStringLiteral("背景颜色"), [this] { pickColor(InlineKey::background); });
    // Left is stored as no alignment at all: its null pointer becomes a null value, which clears
    // the attribute. The button shows the first character of its tip, so "居中" gives "居".
    const std::pair<const char*, const char*> alignments[]
        = {{"左对齐", nullptr}, {"居中", "center"}, {"右对齐", "right"}, {"两端对齐", "justify"}};
    for (const auto& [tip, value] : alignments) {
        // The pointer is captured by value; it points at a string literal, so it stays valid after
        // the array is gone.
        addButton(QString::fromUtf8(tip).left(1), QString::fromUtf8(tip), [this, value = value] {
            m_editor->formatSelection({{LineKey::align, value ? Json(value) : Json()}});
        });
    }
    m_heading = new HeadingBox(m_strip);
    m_heading->setToolTip(QStringLiteral("标题"));
    m_heading->addItems(
        {QStringLiteral("正文"), QStringLiteral("标题1"), QStringLiteral("标题2"), QStringLiteral("标题3")});
    // activated fires for the user's choice only, so setCurrentIndex() in refresh() does not
    // format the text again. The list index is the heading level, and index 0, "正文", clears it.
    connect(m_heading, &QComboBox::activated, this, [this](int level) {
        m_editor->formatSelection({{LineKey::heading, level > 0 ? Json(level) : Json()}});
    });
    layout->addWidget(m_heading);
    using LineIcons::Kind;
    addIconButton(Kind::Link, QStringLiteral("链接"), [this] { askLink(); });
    m_undo = addIconButton(Kind::Undo, QStringLiteral("撤销"), [this] { m_editor->undo(); });
    m_redo = addIconButton(Kind::Redo, QStringLiteral("重做"), [this] { m_editor->redo(); });
    addIconButton(Kind::Table, QStringLiteral("插入表格"), std::move(insertTable));
    addIconButton(Kind::Image, QStringLiteral("插入图片"), std::move(insertImage));
    layout->addStretch();

    // Measured after the last button is added, as the strip's size hint depends on its contents.
    // The scroll bar's height is added because the bar is always shown and would otherwise cover
    // part of the buttons.
    setFixedHeight(m_strip->sizeHint().height() + horizontalScrollBar()->sizeHint().height());
    connect(m_editor, &EditorController::changed, this, &MarkdownToolbar::refresh);
    connect(m_editor->textDocument(), &QTextDocument::undoAvailable, m_undo, &QToolButton::setEnabled);
    connect(m_editor->textDocument(), &QTextDocument::redoAvailable, m_redo, &QToolButton::setEnabled);
    refresh();
}

QToolButton* MarkdownToolbar::button(const QString& tooltip) const
{
    // Compares with the tip as stored, after plainToolTip(). The first match wins, and an unknown
    // tip gives null.
    for (auto* candidate : m_strip->findChildren<QToolButton*>()) {
        if (candidate->toolTip() == tooltip)
            return candidate;
    }
    return nullptr;
}

QToolButton* MarkdownToolbar::addButton(const QString& text, const QString& tooltip, std::function<void()> action)
{
    auto* button = new QToolButton(m_strip);
    button->setText(text);
    button->setToolTip(plainToolTip(tooltip));
    button->setAutoRaise(true);
    connect(button, &QToolButton::clicked, this, [action = std::move(action)] { action(); });
    m_strip->layout()->addWidget(button);
    return button;
}

QToolButton* MarkdownToolbar::addIconButton(LineIcons::Kind icon, const QString& tooltip, std::function<void()> action)
{
    auto* button = addButton(QString(), tooltip, std::move(action));
    button->setIcon(LineIcons::icon(icon, palette().color(QPalette::ButtonText), 18));
    button->setIconSize(QSize(18, 18));
    return button;
}

QToolButton* MarkdownToolbar::addToggle(const QString& text, const QString& tooltip, const char* key)
{
    auto* button = addButton(text, tooltip, [this, key] {
        // The selection's style decides, not the button: Qt has already flipped a checkable button
        // when clicked arrives. refresh() then sets the button to what the style really is, even
        // if the formatting changed nothing.
        const bool on = m_editor->selectionStyle().contains(key);
        m_editor->formatSelection({{key, on ? Json() : Json(true)}});
        refresh();
    });
    button->setCheckable(true);
    // The key is kept as a bare pointer, so it must outlive the toolbar, as the InlineKey
    // constants do.
    m_toggles.emplace_back(button, key);
    return button;
}

void MarkdownToolbar::pickColor(const char* key)
{
    const auto color = QColorDialog::getColor(Qt::black, this, QStringLiteral("选择颜色"));
    // A cancelled dialog gives an invalid colour and leaves the text alone. The value is
    // 0xAARRGGBB widened to 64 bits to stay positive: opaque black is 4278190080, which would be
    // negative in a signed 32-bit number.
    if (color.isValid())
        m_editor->formatSelection({{key, qint64(color.rgba())}});
}

void MarkdownToolbar::askLink()
{
    bool ok = false;
    const auto url = QInputDialog::getText(
        this, QStringLiteral("链接"), QStringLiteral("链接地址"), QLineEdit::Normal, QString(), &ok)
                         .trimmed();
    // Cancelling and confirming an empty field both give an empty text, so only ok tells them
    // apart. Cancelling keeps the present link; an empty or blank address removes it.
    if (!ok)
        return;
    m_editor->formatSelection({{InlineKey::link, url.isEmpty() ? Json() : Json(url.toStdString())}});
}

void MarkdownToolbar::refresh()
{
    const auto style = m_editor->selectionStyle();
    // setChecked() does not emit clicked, so updating the toggles cannot start their actions.
    for (auto& [button, key] : m_toggles)
        button->setChecked(style.contains(key));
    const auto heading = style.find(LineKey::heading);
    // Levels above 3 have no entry and show as "标题3", so a level 5 heading gives index 3. A
    // missing or non-numeric level shows "正文".
    m_heading->setCurrentIndex(heading != style.end() && heading->is_number() ? std::min(heading->get<int>(), 3) : 0);
    m_undo->setEnabled(m_editor->canUndo());
    m_redo->setEnabled(m_editor->canRedo());
}
