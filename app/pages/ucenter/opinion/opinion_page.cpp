/*
 * Shows the feedback form and keeps its widgets in step with OpinionLogic. Typing flows from the
 * field into the logic's text, cut at the limit. refresh() goes the other way: run by the logic's
 * watch, it rebuilds the image tiles and writes the text back when it differs, as when a
 * successful submission has emptied it. The logic has to be in the Registry before the page is
 * made, because the constructor looks it up and uses it straight away.
 */
#include "pages/ucenter/opinion/opinion_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/common/edit_line_height.h"
#include "components/common/layout_utils.h"
#include "components/common/remote_image.h"
#include "components/common/tap_area.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/opinion/opinion_logic.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QSignalBlocker>
#include <QTextCursor>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

// Counted in QString's UTF-16 units, so many emoji take two of them.
constexpr int kOpinionMaxLength = 500;

// The tile is returned without a parent and gets one from the strip's layout. Its cross runs
// onRemove, which the caller binds to the image's position.
QWidget* imageTile(const QString& address, std::function<void()> onRemove)
{
    auto* tile = new PlainLabel;
    tile->setObjectName(QStringLiteral("opinionImage"));
    tile->setFixedSize(100, 100);
    tile->setAlignment(Qt::AlignCenter);
    tile->setStyleSheet(QStringLiteral("background: #E0E0E0; border-radius: 8px;"));
    loadRemoteImage(QUrl(address), tile, [tile](const QPixmap& picture) {
        // Expanding fills the whole square and lets the longer side overflow: a 400 by 200 picture
        // becomes 200 by 100, and the centred label shows its middle 100 pixels.
        tile->setPixmap(picture.scaled(100, 100, Qt::KeepAspectRatioByExpanding, Qt::SmoothTransformation));
    });
    auto* remove = new QToolButton(tile);
    remove->setObjectName(QStringLiteral("opinionRemove"));
    remove->setText(QStringLiteral("✕"));
    remove->setFixedSize(24, 24);
    // Puts the button at x = 64, which leaves 12 pixels to the tile's right edge.
    remove->move(100 - 12 - 24, 4);
    remove->setStyleSheet(QStringLiteral("QToolButton { color: white; background: rgba(0, 0, 0, 128); border: none; "
                                         "border-radius: 12px; }"));
    QObject::connect(remove, &QToolButton::clicked, tile, std::move(onRemove));
    return tile;
}

} // namespace

OpinionPage::OpinionPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<OpinionLogic>())
    , m_field(new QPlainTextEdit)
    , m_counter(plainLabel())
    , m_strip(new QHBoxLayout)
    , m_submit(new QPushButton(QStringLiteral("提交反馈")))
{
    setObjectName(QStringLiteral("opinionPage"));
    setAttribute(Qt::WA_StyledBackground);
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("意见反馈")));
    auto* body = new QVBoxLayout;
    body->setContentsMargins(16, 16, 16, 16);
    auto* box = new QWidget;
    box->setObjectName(QStringLiteral("opinionBox"));
    box->setAttribute(Qt::WA_StyledBackground);
    auto* boxColumn = new QVBoxLayout(box);
    boxColumn->setContentsMargins(12, 8, 12, 8);
    m_field->setObjectName(QStringLiteral("opinionField"));
    m_field->setPlaceholderText(QStringLiteral("请描述您的问题或建议..."));
    m_field->setFrameShape(QFrame::NoFrame);
    // Five lines at least, and whatever the box grows by; a click anywhere in the box (its margins,
    // beside the counter) puts the cursor in the field.
    m_field->setMinimumHeight(editLinesHeight(m_field->font(), 5) + 16);
    boxColumn->addWidget(m_field, 1);
    // Click focus makes the box accept the click, and the proxy hands that focus on to the field.
    box->setFocusPolicy(Qt::ClickFocus);
    box->setFocusProxy(m_field);
    box->setCursor(Qt::IBeamCursor);
    m_counter->setObjectName(QStringLiteral("opinionCounter"));
    boxColumn->addWidget(m_counter, 0, Qt::AlignRight);
    body->addWidget(box);
    body->addSpacing(16);
    auto* caption = plainLabel(QStringLiteral("上传图片 (最多%1张)").arg(OpinionLogic::kMaxImages));
    caption->setObjectName(QStringLiteral("opinionCaption"));
    body->addWidget(caption);
    body->addSpacing(8);
    // The tap handler belongs to a widget of the page and could outlive the logic; the guarded
    // pointer makes such a tap do nothing.
    QPointer<OpinionLogic> logic = m_logic;
    m_add = new TapArea([this, logic] {
        if (logic)
            logic->addImage(this);
    });
    m_add->setObjectName(QStringLiteral("opinionAdd"));
    m_add->setAttribute(Qt::WA_StyledBackground);
    m_add->setFixedSize(100, 100);
    // A child of the add tile without a layout, so it is given the tile's full size by hand.
    auto* plus = new PlainLabel(QStringLiteral("＋"), m_add);
    plus->setGeometry(0, 0, 100, 100);
    plus->setAlignment(Qt::AlignCenter);
    plus->setObjectName(QStringLiteral("opinionPlus"));
    m_strip->setSpacing(8);
    m_strip->setContentsMargins(0, 0, 0, 0);
    // The tiles have an inner layout of their own, so refresh() can empty it without touching the
    // add tile, which stays to their right.
    auto* strip = new QHBoxLayout;
    strip->addLayout(m_strip);
    strip->addWidget(m_add);
    strip->addStretch();
    body->addLayout(strip);
    body->addSpacing(32);
    m_submit->setObjectName(QStringLiteral("opinionSubmit"));
    m_submit->setFixedHeight(50);
    m_submit->setCursor(Qt::PointingHandCursor);
    body->addWidget(m_submit);
    body->addStretch();
    column->addLayout(body, 1);

    connect(m_field, &QPlainTextEdit::textChanged, m_logic, [this] {
        QString text = m_field->toPlainText();
        // Pasted text can overshoot by any amount; whatever lies past 500 is dropped from the end.
        if (text.size() > kOpinionMaxLength) {
            text.truncate(kOpinionMaxLength);
            // setPlainText() would emit textChanged and enter this handler again. The blocked
            // signal is not missed, as the lines below store the cut text and update the counter.
            const QSignalBlocker quiet(m_field);
            m_field->setPlainText(text);
            // setPlainText() leaves the cursor at the start, where further typing would go in
            // front of the text.
            m_field->moveCursor(QTextCursor::End);
        }
        // Written straight to the field of the logic without update(), so typing does not rebuild
        // the image tiles at each key.
        m_logic->text = text;
        m_counter->setText(QStringLiteral("%1/%2").arg(text.size()).arg(kOpinionMaxLength));
    });
    // The pointer needs no test here: the logic is the context object, so the connection does not
    // outlast it.
    connect(m_submit, &QPushButton::clicked, m_logic, [logic] { logic->submitFeedback(); });
    m_logic->watch(this, [this] { refresh(); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(
            QStringLiteral("#opinionPage { background: %1; } #opinionBox, #opinionAdd { background: %2; "
                           "border-radius: 8px; } #opinionField { background: transparent; color: %3; } "
                           "#opinionCounter, #opinionPlus { color: %4; } #opinionPlus { font-size: 32px; "
                           "background: transparent; } #opinionCaption { color: %5; font-size: 14px; } "
                           "#opinionSubmit { color: white; font-size: "
                           "16px; background: #257CFF; border: none; border-radius: 8px; }")
                .arg(theme.colorScheme.background.name(), theme.cardColor.name(), theme.colorScheme.onSurface.name(),
                    theme.noteTextColor.name(), theme.dark ? theme.noteTextColor.name() : QStringLiteral("#757575")));
    });
    // Fills the counter and shows whatever text and images the logic already holds.
    refresh();
}

QList<QWidget*> OpinionPage::imageTiles() const
{
    QList<QWidget*> tiles;
    // The strip's inner layout holds image tiles only, so each item has a widget.
    for (int index = 0; index < m_strip->count(); ++index)
        tiles.append(m_strip->itemAt(index)->widget());
    return tiles;
}

void OpinionPage::refresh()
{
    // Replacing the text resets the cursor and the undo history, so it is left alone while equal;
    // an upload that finishes during typing then does not disturb the field.
    if (m_field->toPlainText() != m_logic->text)
        m_field->setPlainText(m_logic->text);
    m_counter->setText(QStringLiteral("%1/%2").arg(m_logic->text.size()).arg(kOpinionMaxLength));
    // Each tile's handler keeps a fixed index, so the tiles are all made anew: once image 0 of
    // three is removed, the former 1 and 2 have to answer as 0 and 1.
    clearLayoutDetached(m_strip);
    QPointer<OpinionLogic> logic = m_logic;
    for (int index = 0; index < m_logic->images.size(); ++index)
        m_strip->addWidget(imageTile(m_logic->images[index], [logic, index] {
            if (logic)
                logic->removeImage(index);
        }));
    // Running uploads count too, so the add tile disappears as soon as the last free slot is taken
    // and returns when one is freed.
    m_add->setVisible(m_logic->canAddImage());
}
