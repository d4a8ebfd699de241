/*
 * Provides the frame shared by the KAG dialogs: a rounded card with a title row, and a row of
 * buttons for its foot. Callers append their content to the card's column, so it lands below the
 * title in the order it is added. Nothing here closes a dialog; the cross emits a signal and the
 * buttons run the callbacks they were given.
 */
#include "pages/project_info/session_list/commpoents/project_kg/kag_dialog_card.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QPushButton>
#include <QVBoxLayout>

KagDialogCard::KagDialogCard(const QString& title, bool closeCross, QWidget* parent)
    : QWidget(parent)
    , m_column(new QVBoxLayout(this))
{
    setObjectName(QStringLiteral("kagDialogCard"));
    m_column->setContentsMargins(20, 16, 20, 16);
    m_column->setSpacing(12);
    auto* titleRow = new QHBoxLayout;
    auto* heading = plainLabel(title, this);
    heading->setObjectName(QStringLiteral("kagDialogTitle"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
    // The stretch gives the heading the spare width, which puts the cross at the right edge.
    titleRow->addWidget(heading, 1);
    // Without the cross, nothing in this class emits closeRequested, and the dialog relies on its
    // button row.
    if (closeCross) {
        auto* close = new QPushButton(QStringLiteral("✕"), this);
        close->setObjectName(QStringLiteral("kagDialogClose"));
        close->setFlat(true);
        close->setFixedSize(28, 28);
        close->setCursor(Qt::PointingHandCursor);
        connect(close, &QPushButton::clicked, this, &KagDialogCard::closeRequested);
        titleRow->addWidget(close);
    }
    m_column->addLayout(titleRow);
}

// The area outside the rounded corners is left unpainted, and the colour is taken from the theme
// current at each painting.
void KagDialogCard::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    painter.setPen(Qt::NoPen);
    painter.setBrush(currentTheme().dialogBackgroundColor);
    painter.drawRoundedRect(rect(), 10, 10);
}

// The receiver is the context of both connections, so the callbacks, which usually capture it, are
// disconnected when it is destroyed.
QWidget* kagButtonRow(QWidget* parent, const QString& confirmText, QObject* receiver, std::function<void()> onCancel,
    std::function<void()> onConfirm)
{
    auto* row = new QWidget(parent);
    auto* line = new QHBoxLayout(row);
    line->setContentsMargins(0, 0, 0, 0);
    line->addStretch(1);
    auto* cancel = new QPushButton(QStringLiteral("取消"), row);
    cancel->setObjectName(QStringLiteral("kagCancel"));
    cancel->setStyleSheet(QStringLiteral("QPushButton{background:#E8EAEF;color:#333;border:none;border-radius:4px;"
                                         "padding:6px 18px;}"));
    line->addWidget(cancel);
    // An empty text leaves out the confirm button, and onConfirm is then unused and may be empty.
    if (!confirmText.isEmpty()) {
        auto* confirm = new QPushButton(confirmText, row);
        confirm->setObjectName(QStringLiteral("kagConfirm"));
        confirm->setStyleSheet(QStringLiteral("QPushButton{background:#257CFF;color:white;border:none;"
                                              "border-radius:4px;padding:6px 18px;}"));
        line->addWidget(confirm);
        QObject::connect(confirm, &QPushButton::clicked, receiver, std::move(onConfirm));
    }
    // Connected in both cases, so onCancel must be callable: invoking an empty std::function
    // throws.
    QObject::connect(cancel, &QPushButton::clicked, receiver, std::move(onCancel));
    return row;
}
