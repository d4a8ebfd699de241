/*
 * Asks yes-or-no questions on a veil laid over an application window and hands the answer back
 * through a coroutine. A dialog is built inside the overlay's box, its buttons call answer(), and
 * the coroutine then waits for the answered signal. One flag in the overlay lets a single answer
 * out, whether it comes from a button or from destruction. The waiting helper also disposes of the
 * overlay, so the dialog functions do not delete it. When no window is found, nothing is built and
 * the result is true.
 */
#include "pages/project_report/report_overlays.h"

#include "components/common/rich_label.h"
#include "components/file_write/chat/components/kg_com/kg_com.h"
#include "framework/plain_label.h"
#include "pages/project_report/project_report_logic.h"
#include "pages/project_report/report_palette.h"

#include <QApplication>
#include <QEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>
#include <qcorosignal.h>

namespace {

// activeWindow() is null while another application has the focus, so the first visible top-level
// widget serves instead. Menus are top-levels too, but an overlay parented to one would disappear
// with it, so they are passed over.
QWidget* overlayWindow()
{
    if (QWidget* active = QApplication::activeWindow())
        return active;
    for (QWidget* top : QApplication::topLevelWidgets())
        if (top->isVisible() && !top->inherits("QMenu"))
            return top;
    return nullptr;
}

QPushButton* overlayButton(const QString& text, const char* colour, QWidget* parent)
{
    auto* button = new QPushButton(text, parent);
    button->setCursor(Qt::PointingHandCursor);
    button->setStyleSheet(QStringLiteral("QPushButton { background: %1; color: white; border: none; border-radius: 6px;"
                                         " padding: 6px 20px; font-size: 14px; }")
                              .arg(QLatin1String(colour)));
    return button;
}

QLabel* overlayTitle(QWidget* parent)
{
    auto* title = new PlainLabel(QStringLiteral("系统提示"), parent);
    title->setObjectName(QStringLiteral("reportOverlayTitle"));
    title->setStyleSheet(
        QStringLiteral("font-size: 18px; font-weight: bold; color: %1;").arg(ReportPalette::current().text.name()));
    return title;
}

// Takes a QPointer because the overlay is a child of the window and can be deleted along with it
// during the wait. QCoro tasks start running at once, so the signal is connected before control
// returns to the event loop and no click can come too early.
QCoro::Task<bool> awaitAnswer(QPointer<ReportConfirmOverlay> overlay)
{
    if (!overlay)
        co_return false;
    const bool confirmed = co_await qCoro(overlay.data(), &ReportConfirmOverlay::answered);
    // answer() only hides the overlay, so it is disposed of here. deleteLater is used because this
    // code may be running inside the overlay's own signal emission.
    if (overlay)
        overlay->deleteLater();
    co_return confirmed;
}

} // namespace

ReportConfirmOverlay::ReportConfirmOverlay(QWidget* window, QSize boxSize)
    : QWidget(window)
{
    setObjectName(QStringLiteral("reportConfirmOverlay"));
    // A QWidget subclass does not paint a style sheet background without this attribute. The #name
    // selector keeps the veil's colour off the child widgets.
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(QStringLiteral("#reportConfirmOverlay { background: rgba(0, 0, 0, 102); }"));
    setGeometry(window->rect());
    // Qt does not resize a child with its parent, so the overlay watches the window and follows it
    // in eventFilter.
    window->installEventFilter(this);
    m_box = new QWidget(this);
    m_box->setObjectName(QStringLiteral("reportConfirmBox"));
    m_box->setAttribute(Qt::WA_StyledBackground);
    const ReportPalette palette = ReportPalette::current();
    m_box->setStyleSheet(QStringLiteral("#reportConfirmBox { background: %1; border-radius: 10px; }"
                                        " #reportConfirmBox QLabel { color: %2; }")
                             .arg(palette.dialog.name(), palette.text.name()));
    m_box->resize(boxSize);
    // Centres the box: 500 x 600 in a window of 1200 x 800 lands at (350, 100).
    m_box->move((width() - boxSize.width()) / 2, (height() - boxSize.height()) / 2);
}

ReportConfirmOverlay::~ReportConfirmOverlay()
{
    // The window can be destroyed while the question is still open. Emitting false here lets the
    // waiting coroutine finish instead of staying suspended.
    if (!m_answered) {
        m_answered = true;
        emit answered(false);
    }
}

void ReportConfirmOverlay::answer(bool confirmed)
{
    if (m_answered)
        return;
    // Set before the signal goes out, so a second click or the destructor adds no second answer.
    // Hiding first means the veil is already gone when the awaiting code runs on.
    m_answered = true;
    hide();
    emit answered(confirmed);
}

bool ReportConfirmOverlay::eventFilter(QObject* watched, QEvent* event)
{
    // The window's rect already has its new size when the event arrives. The base class result is
    // returned, so the window still handles the event itself.
    if (watched == parentWidget() && event->type() == QEvent::Resize) {
        setGeometry(parentWidget()->rect());
        m_box->move((width() - m_box->width()) / 2, (height() - m_box->height()) / 2);
    }
    return QWidget::eventFilter(watched, event);
}

namespace report_overlays {

QCoro::Task<bool> showFilterConfirm(ProjectReportLogic& logic)
{
    QWidget* window = overlayWindow();
    if (!window)
        co_return true;
    auto* overlay = new ReportConfirmOverlay(window, QSize(500, 600));
    QWidget* box = overlay->box();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 16, 20, 20);
    auto* head = new QHBoxLayout;
    head->addWidget(overlayTitle(box), 1);
    auto* close = new QPushButton(QStringLiteral("✕"), box);
    close->setObjectName(QStringLiteral("reportOverlayClose"));
    close->setFlat(true);
    close->setCursor(Qt::PointingHandCursor);
    head->addWidget(close);
    layout->addLayout(head);
    auto* text
        = richLabel(QStringLiteral("系统已自动匹配相关文件，请确认是否符合需求，<b>可手动勾选调整。</b>"), {}, box);
    text->setWordWrap(true);
    layout->addWidget(text);
    // The picker's callback runs later, while the answer is awaited, when the logic may be gone;
    // the ids are then dropped. Ids are passed on as they are reported, so the close button only
    // answers false and takes none of them back.
    QPointer<ProjectReportLogic> owner(&logic);
    KgCom* picker = KgCom::kgComSelect(
        logic.projectId, logic.knowledgeIds, [] {},
        [owner](const Json& ids) {
            if (owner)
                owner->projectPKgIdsChange(ids);
        },
        box);
    layout->addWidget(picker, 1);
    auto* start = overlayButton(QStringLiteral("开始撰写"), "#257CFF", box);
    start->setObjectName(QStringLiteral("reportOverlayConfirm"));
    layout->addWidget(start, 0, Qt::AlignHCenter);
    // With the overlay as context object, the connections end when it does, so the captured raw
    // pointer stays valid inside the lambdas.
    QObject::connect(close, &QPushButton::clicked, overlay, [overlay] { overlay->answer(false); });
    QObject::connect(start, &QPushButton::clicked, overlay, [overlay] { overlay->answer(true); });
    overlay->show();
    overlay->raise();
    co_return co_await awaitAnswer(overlay);
}

QCoro::Task<bool> showImportConfirm()
{
    // Not a coroutine itself: it hands on the task of confirmOverwrite.
    return confirmOverwrite(QStringLiteral("该文章存在大纲，继续则回删除原有大纲内容，"));
}

// `what` is taken by value so that the coroutine frame owns its copy, and a caller's temporary may
// end while the question is open.
QCoro::Task<bool> confirmOverwrite(QString what)
{
    QWidget* window = overlayWindow();
    if (!window)
        co_return true;
    auto* overlay = new ReportConfirmOverlay(window, QSize(300, 180));
    QWidget* box = overlay->box();
    auto* layout = new QVBoxLayout(box);
    layout->setContentsMargins(20, 16, 20, 16);
    layout->addWidget(overlayTitle(box));
    auto* text = richLabel(QStringLiteral("%1<b>确认继续？</b>"), {what}, box);
    text->setObjectName(QStringLiteral("reportOverlayQuestion"));
    text->setWordWrap(true);
    layout->addWidget(text, 1);
    auto* buttons = new QHBoxLayout;
    buttons->addStretch();
    auto* cancel = overlayButton(QStringLiteral("取消"), "#757575", box);
    cancel->setObjectName(QStringLiteral("reportOverlayCancel"));
    auto* confirm = overlayButton(QStringLiteral("确认"), "#257CFF", box);
    confirm->setObjectName(QStringLiteral("reportOverlayConfirm"));
    buttons->addWidget(cancel);
    buttons->addWidget(confirm);
    layout->addLayout(buttons);
    QObject::connect(cancel, &QPushButton::clicked, overlay, [overlay] { overlay->answer(false); });
    QObject::connect(confirm, &QPushButton::clicked, overlay, [overlay] { overlay->answer(true); });
    overlay->show();
    overlay->raise();
    co_return co_await awaitAnswer(overlay);
}

} // namespace report_overlays
