/*
 * Turns a set of options into a dialog view, built once in the constructor from top to bottom:
 * title, scrolling body, footer, button row. Text options win over the matching widgets, and a
 * widget that loses is deleted because the dialog has taken it over. The view only paints and
 * reports presses; closing it is left to the callbacks.
 */
#include "utils/dialogs/confirm_dialog.h"

#include "framework/plain_label.h"
#include "utils/dialogs/dialog_body.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPainterPath>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kContentWidth = 300;
constexpr int kButtonGap = 16;
constexpr qreal kRadius = 10;

QPushButton* makeButton(
    const QString& text, const char* background, const char* color, const std::function<void()>& onPress)
{
    auto* button = new QPushButton(text);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral(
        "QPushButton { background: %1; color: %2; border: none; border-radius: 6px; padding: 6px 18px; }")
                              .arg(QLatin1String(background), QLatin1String(color)));
    // The lambda keeps its own copy of the callback, since the options are gone once the
    // constructor returns. An empty callback makes the press do nothing, where calling it would
    // throw.
    QObject::connect(button, &QPushButton::clicked, button, [onPress] {
        if (onPress)
            onPress();
    });
    return button;
}

} // namespace

ConfirmDialog::ConfirmDialog(ConfirmOptions options, QWidget* parent)
    : QWidget(parent)
    , m_background(options.backgroundColor.value_or(palette().color(QPalette::Window)))
{
    // Read here because the pointer may be deleted below, when text content is used.
    const bool callerContent = options.contentWidget != nullptr;
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(20, 18, 20, 16);
    outer->setSpacing(14);

    if (options.title) {
        auto* title = plainLabel(*options.title);
        QFont bold = title->font();
        bold.setBold(true);
        title->setFont(bold);
        outer->addWidget(title);
        // The text title won, so the unused widget would otherwise have no owner; deleting null is
        // harmless.
        delete options.titleWidget;
    } else if (options.titleWidget) {
        outer->addWidget(options.titleWidget);
    }

    QWidget* body = nullptr;
    if (options.content) {
        auto* content = plainLabel(*options.content);
        content->setWordWrap(true);
        content->setAlignment(Qt::AlignCenter);
        // A fixed width gives the wrapped text a definite height, from which the body takes its
        // size.
        content->setFixedWidth(kContentWidth);
        body = content;
        delete options.contentWidget;
    } else {
        body = options.contentWidget;
    }
    // The stretch of 1 gives the body the spare height.
    if (body)
        outer->addWidget(new DialogBody(body), 1);
    if (options.footerWidget)
        outer->addWidget(options.footerWidget);

    // Callers that bring their own content view bring their own buttons.
    if (!callerContent) {
        auto* row = new QHBoxLayout;
        row->addStretch();
        // A button left out keeps its member null, so cancelButton() and confirmButton() can
        // return nullptr.
        if (!options.noCancel) {
            m_cancel = makeButton(options.cancel.value_or(QStringLiteral("取消")), "#E8EAEF", "#333", options.onCancel);
            row->addWidget(m_cancel);
        }
        row->addSpacing(kButtonGap);
        if (!options.noConfirm) {
            m_confirm
                = makeButton(options.confirm.value_or(QStringLiteral("确定")), "#B8743A", "white", options.onConfirm);
            row->addWidget(m_confirm);
        }
        outer->addLayout(row);
    }
}

void ConfirmDialog::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    QPainterPath shape;
    // The corners outside the rounded path are left unpainted.
    shape.addRoundedRect(QRectF(rect()), kRadius, kRadius);
    painter.fillPath(shape, m_background);
}

ConfirmDialog* showConfirm(ConfirmOptions options)
{
    return new ConfirmDialog(std::move(options));
}
