/*
 * Draws the check box by hand and lays it out in a row with plain text and two links. Neither
 * widget changes the tick on a click: the box emits the wanted value, the row passes it to the
 * onChanged callback, and the tick moves when setChecked() is called. Clicks on the plain text
 * fall through to the row, which asks for the opposite of the current value.
 */
#include "pages/login/agreement_row.h"

#include "common/theme/theme_data.h"
#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/login/login_page.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPushButton>

AgreeCheckBox::AgreeCheckBox(QWidget* parent)
    : QWidget(parent)
{
    setFixedSize(22, 22);
    setCursor(Qt::PointingHandCursor);
}

// Emits no toggled(), so the owner can write the accepted value back from onChanged without
// starting a loop.
void AgreeCheckBox::setChecked(bool checked)
{
    m_checked = checked;
    update();
}

void AgreeCheckBox::paintEvent(QPaintEvent*)
{
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    // Leaves 3 pixels on each side of the 22 pixel widget, which gives a 16 by 16 box.
    const QRectF box = QRectF(rect()).adjusted(3, 3, -3, -3);
    if (!m_checked) {
        painter.setPen(QPen(QColor(0x75, 0x75, 0x75), 2));
        // A 2 pixel pen straddles its path, so the outline is drawn 1 pixel further in to keep its
        // outer edge on the same 16 pixel box as the filled state.
        painter.drawRoundedRect(box.adjusted(1, 1, -1, -1), 2, 2);
        return;
    }
    painter.setPen(Qt::NoPen);
    painter.setBrush(kAccentColor);
    painter.drawRoundedRect(box, 2, 2);
    painter.setPen(QPen(Qt::white, 2, Qt::SolidLine, Qt::RoundCap, Qt::RoundJoin));
    const QPointF tick[] = {
        {box.left() + 3.5, box.center().y()}, {box.left() + 6.5, box.bottom() - 4}, {box.right() - 3, box.top() + 4}};
    painter.drawPolyline(tick, 3);
}

// The press is taken here so that the release comes back here.
void AgreeCheckBox::mousePressEvent(QMouseEvent* event)
{
    event->accept();
}

void AgreeCheckBox::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() != Qt::LeftButton || !rect().contains(event->position().toPoint()))
        return;
    event->accept();
    emit toggled(!m_checked);
}

AgreementRow::AgreementRow(std::function<void(bool)> onChanged, QWidget* parent)
    : QWidget(parent)
    , m_onChanged(std::move(onChanged))
    , m_box(new AgreeCheckBox)
{
    setCursor(Qt::PointingHandCursor);
    // The lambda keeps just the pointer, so type must outlive the link; the string literals passed
    // below do.
    const auto agreementPage = [](const char* type) {
        return [type] {
            Router::instance().toNamed(
                QStringLiteral("/user_agreement_privacy_policy"), {{"pageType", QString::fromLatin1(type)}});
        };
    };
    m_userLink = LoginPage::jumpText(agreementPage("user"), QStringLiteral("《用户协议》"));
    m_policyLink = LoginPage::jumpText(agreementPage("policy"), QStringLiteral("《隐私政策》"));
    const auto plain = [](const QString& text) {
        auto* label = plainLabel(text);
        label->setStyleSheet(QStringLiteral("color: #616161; font-size: 14px;"));
        // Without this the label would be the click's target instead of the row.
        label->setAttribute(Qt::WA_TransparentForMouseEvents);
        return label;
    };
    // The callback is called unchecked, and an empty std::function would throw here.
    connect(m_box, &AgreeCheckBox::toggled, this, [this](bool value) { m_onChanged(value); });

    auto* row = new QHBoxLayout(this);
    row->setContentsMargins(0, 0, 0, 0);
    row->setSpacing(0);
    row->addWidget(m_box);
    row->addSpacing(4);
    row->addWidget(plain(QStringLiteral("我已阅读并同意")));
    row->addWidget(m_userLink);
    row->addWidget(plain(QStringLiteral("和")));
    row->addWidget(m_policyLink);
    row->addStretch();
}

void AgreementRow::mousePressEvent(QMouseEvent* event)
{
    // QWidget ignores presses by default; accepting it makes the row receive the matching release.
    event->accept();
}

void AgreementRow::mouseReleaseEvent(QMouseEvent* event)
{
    if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
        m_onChanged(!m_box->isChecked());
}
