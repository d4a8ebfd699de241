/*
 * Builds a dialog shell: a head row with title and close button over a body that takes the
 * remaining height. The frame reports its maximum size as its size hint, so the one size argument
 * sets both how big it asks to be and how far it may grow.
 */
#include "pages/project_info/session_list/commpoents/project_start_point/dialog_frame.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"
#include "framework/router.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// A frame of its design's size, which the dialog layer centres by its size hint and narrows to a
// smaller window.
class FixedDialogFrame : public QWidget {
public:
    // Without this the hint would come from the layout and follow the body's content; with the
    // default size it is 914 x 600 whatever the body holds.
    QSize sizeHint() const override { return maximumSize(); }
};

} // namespace

namespace dialog_frame {

QWidget* framed(const QString& title, QWidget* body, QSize size)
{
    auto* frame = new FixedDialogFrame;
    frame->setObjectName(QStringLiteral("startPointDialogFrame"));
    frame->setAttribute(Qt::WA_StyledBackground);
    frame->setMaximumSize(size);
    // The id selector keeps the background and radius on the frame; a bare rule would reach its
    // child widgets too.
    frame->setStyleSheet(QStringLiteral("#startPointDialogFrame{background:%1;border-radius:12px;}")
                             .arg(currentTheme().dialogBackgroundColor.name()));
    auto* column = new QVBoxLayout(frame);
    column->setContentsMargins(20, 14, 20, 16);
    auto* head = new QHBoxLayout;
    auto* label = plainLabel(title, frame);
    label->setObjectName(QStringLiteral("dialogTitle"));
    label->setStyleSheet(QStringLiteral("font-size:18px;font-weight:bold;"));
    head->addWidget(label, 1);
    auto* close = new QPushButton(QStringLiteral("✕"), frame);
    close->setObjectName(QStringLiteral("dialogClose"));
    close->setFlat(true);
    close->setFixedSize(28, 28);
    QObject::connect(close, &QPushButton::clicked, frame, [] { Router::instance().back(); });
    head->addWidget(close);
    column->addLayout(head);
    body->setParent(frame);
    column->addWidget(body, 1);
    return frame;
}

} // namespace dialog_frame
