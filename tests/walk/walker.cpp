#include "walker.h"

#include "components/common/elided_label.h"
#include "demo_client.h"
#include "first_frame_check.h"
#include "framework/modal_layer.h"
#include "framework/router.h"
#include "live_client.h"
#include "settled.h"
#include "sight_check.h"
#include "sight_layout.h"
#include "warning_watch.h"

#include "../support/wait_limits.h"

#include <QAbstractButton>
#include <QApplication>
#include <QComboBox>
#include <QCursor>
#include <QLabel>
#include <QPushButton>
#include <QRegularExpression>
#include <QScreen>
#include <QScrollArea>
#include <QStackedWidget>
#include <QTest>
#include <QTimer>
#include <QToolButton>
#include <QWindow>
#include <algorithm>
#include <cstdio>
#include <optional>

using demo_client::pause;
using demo_client::waitUntil;
using namespace std::chrono_literals;

namespace {

constexpr auto kOpenLimit = 15s;
constexpr auto kHoverStep = 8ms;
// How long what a press started may take to come to rest (settled.h), stretched on a slow machine.
constexpr auto kPressLimit = 5s;
// Kinds of control that open something the sight presses a stop.
constexpr int kOpenersLimit = 16;

bool shown(const QWidget* widget)
{
    return widget && widget->isVisible() && !widget->visibleRegion().isEmpty();
}

// The visible widgets under `root` that have no visible child: the pointer entering one enters
// every widget it lies in.
QList<QWidget*> visibleLeaves(QWidget* root)
{
    QList<QWidget*> leaves;
    const QList<QWidget*> all = root->findChildren<QWidget*>();
    QSet<const QWidget*> withChild;
    for (QWidget* widget : all)
        if (shown(widget) && widget->parentWidget())
            withChild.insert(widget->parentWidget());
    for (QWidget* widget : all)
        if (shown(widget) && !withChild.contains(widget) && !widget->isWindow())
            leaves.append(widget);
    if (leaves.isEmpty() && shown(root))
        leaves.append(root);
    return leaves;
}

bool pressable(const QWidget* widget)
{
    if (!shown(widget) || !widget->isEnabled())
        return false;
    if (qobject_cast<const QAbstractButton*>(widget))
        return true;
    return widget->testAttribute(Qt::WA_SetCursor) && widget->cursor().shape() == Qt::PointingHandCursor;
}

// One key for controls the walk treats as the same: buttons by their text and name, other
// pressable widgets (list rows, cards) by their class, parent and size.
QString pressKey(const QWidget* widget)
{
    QString key = QString::fromLatin1(widget->metaObject()->className());
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return key + u'|' + button->text() + u'|' + button->toolTip() + u'|' + widget->objectName();
    const QWidget* parent = widget->parentWidget();
    return key + u'|' + QString::fromLatin1(parent ? parent->metaObject()->className() : "") + u'|'
        + QString::number(widget->width()) + u'x' + QString::number(widget->height());
}

QString describe(const QWidget* widget)
{
    QString text;
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        text = button->text().isEmpty() ? button->toolTip() : button->text();
    return QStringLiteral("%1 \"%2\" %3")
        .arg(QString::fromLatin1(widget->metaObject()->className()), text.simplified().left(20), widget->objectName());
}

QList<QWidget*> openLayers(QWidget& window)
{
    QList<QWidget*> layers;
    for (auto* layer : window.findChildren<framework::ModalLayer*>(Qt::FindDirectChildrenOnly))
        if (layer->isVisible())
            layers.append(layer);
    return layers;
}

// Visible windows of our own other than `main` (no tooltips, no popups).
QSet<QWidget*> otherWindows(const QWidget& main)
{
    QSet<QWidget*> windows;
    for (QWidget* widget : QApplication::topLevelWidgets()) {
        const Qt::WindowType type = widget->windowType();
        if (widget != &main && widget->isVisible() && type != Qt::ToolTip && type != Qt::Popup)
            windows.insert(widget);
    }
    return windows;
}

// The window's visible children: one a press shows is laid over its content (a confirmation).
QSet<QWidget*> overlays(QWidget& window)
{
    QSet<QWidget*> found;
    for (QWidget* child : window.findChildren<QWidget*>(Qt::FindDirectChildrenOnly))
        if (child->isVisible() && !child->isWindow())
            found.insert(child);
    return found;
}

// The control that closes a dialog: its cancel, close or back button.
QWidget* closeButtonIn(QWidget* root)
{
    static const QRegularExpression closing(QStringLiteral("^(取消|关闭|×|✕|✖|╳|返回|知道了)$"));
    static const QRegularExpression closingName(
        QStringLiteral("close|cancel"), QRegularExpression::CaseInsensitiveOption);
    for (auto* button : root->findChildren<QAbstractButton*>())
        if (shown(button)
            && (button->text().trimmed().contains(closing) || button->toolTip().trimmed().contains(closing)
                || button->objectName().contains(closingName)))
            return button;
    for (auto* widget : root->findChildren<QWidget*>())
        if (pressable(widget) && widget->objectName().contains(closingName))
            return widget;
    return nullptr;
}

// The labels under `root` shown in another format than plain text: outside text in them could be
// read as HTML. Rich labels (asked for by name, their markup ours) and the labels of Qt's own
// dialogs (their texts Qt's, or literals) apart.
QStringList richLabelsIn(QWidget* root)
{
    static const char* const qtDialogs[]
        = {"QFileDialog", "QInputDialog", "QMessageBox", "QColorDialog", "QFontDialog"};
    QStringList found;
    for (const QLabel* label : root->findChildren<QLabel*>()) {
        const QWidget* window = label->window();
        if (label->textFormat() == Qt::PlainText || label->inherits("RichLabel")
            || std::any_of(
                std::begin(qtDialogs), std::end(qtDialogs), [&](const char* d) { return window->inherits(d); }))
            continue;
        found.append(QStringLiteral("%1 %2 \"%3\"")
                         .arg(QString::fromLatin1(label->metaObject()->className()), label->objectName(),
                             label->text().simplified().left(30)));
    }
    return found;
}

// Where a user presses `control`: a row or card (not a button) on its first text shown, a name
// (so the text under the pointer is what the press hides with its page), else the control itself.
QWidget* tapSpot(QWidget* control)
{
    if (qobject_cast<QAbstractButton*>(control))
        return control;
    for (QWidget* child : control->findChildren<QWidget*>()) {
        const auto* label = qobject_cast<const QLabel*>(child);
        const auto* elided = qobject_cast<const ElidedLabel*>(child);
        const bool text
            = (label && !label->text().trimmed().isEmpty()) || (elided && !elided->text().trimmed().isEmpty());
        if (text && shown(child) && !pressable(child))
            return child;
    }
    return control;
}

// Whether pressing `widget` opens something where it is: a menu's button, a box's list, a glyph or
// an icon alone on a button (⋯, 🗂, ☺), a tab of the main page.
bool opensInPlace(const QWidget* widget)
{
    if (qobject_cast<const QComboBox*>(widget) || widget->inherits("TabItem"))
        return true;
    const auto* button = qobject_cast<const QAbstractButton*>(widget);
    if (!button || walkLeaves(*button))
        return false;
    const auto* push = qobject_cast<const QPushButton*>(button);
    const auto* tool = qobject_cast<const QToolButton*>(button);
    if ((push && push->menu()) || (tool && tool->menu()))
        return true;
    const QString text = button->text().trimmed();
    return (text.isEmpty() && !button->icon().isNull())
        || (!text.isEmpty() && text.size() <= 2
            && std::none_of(text.begin(), text.end(), [](QChar c) { return c.isLetterOrNumber(); }));
}

// Scrolls every scroll area around `widget` until it shows.
void scrollIntoView(QWidget* widget)
{
    for (QWidget* up = widget->parentWidget(); up; up = up->parentWidget())
        if (auto* area = qobject_cast<QScrollArea*>(up); area && area->widget() && area->widget()->isAncestorOf(widget))
            area->ensureWidgetVisible(widget);
}

// Clicks `widget` through its window, as the X server would; false when it is no longer shown in a
// window of its own on the screen (hidden, or its window closed, while the pointer came).
bool clickAt(QWidget* widget)
{
    if (!shown(widget))
        return false;
    QWidget* window = widget->window();
    QWindow* handle = window->windowHandle();
    if (!handle || !handle->isExposed())
        return false;
    const QPoint point = widget->mapTo(window, widget->visibleRegion().boundingRect().center());
    QTest::mouseClick(handle, Qt::LeftButton, {}, point);
    return true;
}

} // namespace

Walker::Walker(QWidget& window, WalkOptions options)
    : m_window(window)
    , m_options(options)
{
}

void Walker::step(const QString& what)
{
    const QString line = m_stop + QStringLiteral(": ") + what;
    warning_watch::setStep(line);
    std::fprintf(stderr, "walk: %s\n", qPrintable(line));
}

void Walker::finding(const QString& what)
{
    warning_watch::addFinding(what);
}

bool Walker::walk(const WalkStop& stop)
{
    m_stop = stop.name;
    if (!open(stop))
        return false;
    ++m_figures.stops;
    step(QStringLiteral("hover"));
    hover(m_page, m_options.hoverLimit);
    if (m_page) {
        resizeNarrowAndBack();
        if (!m_options.bounded)
            pressControls(stop);
        if (m_ownPage && (m_page || reopen(stop)))
            leave();
    }
    returnToMain();
    return true;
}

bool Walker::look(const WalkStop& stop)
{
    m_stop = stop.name;
    m_faultsSeen.clear();
    if (!open(stop))
        return false;
    ++m_figures.stops;
    settle(kOpenLimit);
    lookAt(m_window, &m_window, QStringLiteral("at rest"));
    // The cards and rows: what takes a press but is not a button, one of each kind.
    QList<QPointer<QWidget>> cards;
    QSet<QString> kinds;
    for (QWidget* widget : m_page ? m_page->findChildren<QWidget*>() : QList<QWidget*>())
        if (pressable(widget) && !qobject_cast<QAbstractButton*>(widget) && !kinds.contains(pressKey(widget))) {
            kinds.insert(pressKey(widget));
            cards.append(widget);
        }
    QSet<QString> pressed;
    for (const QPointer<QWidget>& card : cards) {
        if (!shown(card))
            continue;
        pointAt(card);
        settle(kPressLimit);
        if (!shown(card))
            continue;
        lookAt(m_window, card, QStringLiteral("hovering ") + describe(card));
        // What the pointer on it shows (a card's ⋯) is pressed while it shows.
        pressOpeners(stop, card, pressed);
    }
    if (m_page)
        pressOpeners(stop, m_page, pressed);
    // The main page's tabs and panels were left as the presses left them.
    returnToMain(!m_ownPage);
    return true;
}

// The kinds of control under `root` that open something where they are and are not in `pressed`,
// those out of view too (a board scrolled aside), up to kOpenersLimit pressed a stop.
QList<Walker::Target> Walker::openers(QWidget* root, const QSet<QString>& pressed)
{
    QList<Target> found;
    QSet<QString> keys = pressed;
    for (QWidget* widget : root->findChildren<QWidget*>()) {
        if (keys.size() == kOpenersLimit)
            break;
        if (!widget->isVisible() || !widget->isEnabled() || walkDenies(*widget) || !opensInPlace(widget))
            continue;
        if (const QString key = pressKey(widget); !keys.contains(key)) {
            keys.insert(key);
            found.append({key, widget});
        }
    }
    return found;
}

void Walker::pressOpeners(const WalkStop& stop, QWidget* root, QSet<QString>& pressed)
{
    for (const Target& target : openers(root, pressed)) {
        // A press that showed another page in the stop's place (a workspace's tab) leaves the rest
        // to the stop opened again.
        if (!m_page && !reopen(stop))
            return;
        // A press may have built the controls anew (a tab bar): one of its kind, then.
        QPointer<QWidget> control = target.control ? target.control.data() : controlFor(target);
        if (!control || !control->isVisible())
            continue;
        pressed.insert(target.key);
        scrollIntoView(control);
        settle(kPressLimit);
        if (press(control, false) != Opened::Missed)
            ++m_figures.presses;
        if (!backToStop())
            m_page = nullptr;
    }
}

void Walker::lookAtOpened(const QString& what)
{
    QWidget* top = QApplication::activePopupWidget();
    if (!top)
        top = QApplication::activeModalWidget();
    if (top && top != &m_window && !layout::standsInForDesktop(*top))
        lookAt(*top, top, QStringLiteral("opened by ") + what);
}

void Walker::lookAt(QWidget& window, QWidget* root, const QString& state)
{
    step(QStringLiteral("look %1").arg(state));
    const QImage picture = window.grab().toImage();
    if (!m_options.pictures.isEmpty()) {
        static const QRegularExpression unsafe(QStringLiteral("[^A-Za-z0-9]+"));
        picture.save(QStringLiteral("%1/%2-%3.png")
                         .arg(m_options.pictures, QString(m_stop).replace(unsafe, QStringLiteral("_")),
                             QString(state).replace(unsafe, QStringLiteral("_")).left(60)));
    }
    for (const QString& fault : sightFaults(window, root, picture) + layout::escapedWindows(m_window)) {
        if (m_faultsSeen.contains(fault))
            continue;
        m_faultsSeen.insert(fault);
        const QString key = sightKey(m_options.sight, m_stop, fault);
        if (m_options.knownFaults.contains(key)) {
            m_knownSeen.insert(key);
            std::fprintf(stderr, "walk: known: %s\n", qPrintable(key));
        } else {
            std::fprintf(stderr, "walk: not known: %s\n  (%s)\n", qPrintable(key), qPrintable(fault));
            finding(fault);
        }
    }
}

// Opens the stop once more from a new main page, after a control took its page away or changed it.
bool Walker::reopen(const WalkStop& stop)
{
    returnToMain(true);
    ++m_figures.reopened;
    if (open(stop))
        return true;
    finding(QStringLiteral("did not open again"));
    return false;
}

bool Walker::open(const WalkStop& stop)
{
    Router& router = Router::instance();
    m_ownPage = false;
    if (stop.name == QLatin1String("/app_main")) {
        m_page = router.currentPage();
        return m_page;
    }
    step(QStringLiteral("open"));
    QPointer<QWidget> main = router.currentPage();
    auto opened = router.toNamed(stop.opens, stop.arguments);
    Q_UNUSED(opened);
    // The walk (not the sight) compares the first frame of each route it opens itself with the
    // page at rest.
    std::optional<FirstFrameCheck> firstFrame;
    QWidget* opening = router.currentPage();
    if (m_options.sight.isEmpty() && !stop.scene && stop.opens == stop.name && opening != main)
        firstFrame.emplace(opening);
    if (!waitUntil([&] { return router.currentPage() != main.data(); }, kOpenLimit)) {
        std::fprintf(
            stderr, "walk: %s did not open (now %s)\n", qPrintable(stop.name), qPrintable(router.stack().join(u' ')));
        returnToMain();
        return false;
    }
    // Scenes leave for the route they show: the stop shows what it shows once it is at rest.
    settle(kOpenLimit);
    m_page = router.currentPage();
    if (firstFrame)
        for (const QString& fault : firstFrame->findings(stop.name))
            finding(fault);
    // A scene that shows over the main page (a call, a panel) has no page of its own to leave.
    m_ownPage = router.pageHost()->count() > 1;
    step(QStringLiteral("opened as %1").arg(router.stack().join(u' ')));
    return m_page;
}

void Walker::settle(std::chrono::milliseconds limit)
{
    QStringList moving;
    const std::chrono::milliseconds stretched = testing_support::stretched(limit);
    if (!demo_client::waitUntilSettled(QDeadlineTimer(stretched), &moving))
        finding(QStringLiteral("%1 did not come to rest within %2 s: %3")
                    .arg(m_stop)
                    .arg(stretched.count() / 1000.0, 0, 'f', 1)
                    .arg(moving.join(QStringLiteral(", "))));
}

void Walker::pointAt(QWidget* widget)
{
    if (!shown(widget))
        return;
    const QPoint global = widget->mapToGlobal(widget->visibleRegion().boundingRect().center());
    QCursor::setPos(widget->screen(), global);
    pause(kHoverStep);
}

void Walker::hover(QPointer<QWidget> root, int limit)
{
    if (!root || limit <= 0)
        return;
    for (const QString& label : richLabelsIn(root))
        // Once a stop for each label (its text may change meanwhile).
        if (const QString key = m_stop + label.section(u'"', 0, 0); !m_richLabels.contains(key)) {
            m_richLabels.insert(key);
            finding(QStringLiteral("a label not in plain text: %1").arg(label));
        }
    QList<QPointer<QWidget>> leaves;
    for (QWidget* widget : visibleLeaves(root))
        leaves.append(widget);
    // Past the limit, every n-th widget: the pointer still crosses the whole page.
    const qsizetype stride = std::max<qsizetype>(1, (leaves.size() + limit - 1) / limit);
    for (qsizetype i = 0; i < leaves.size() && root; i += stride)
        if (shown(leaves[i]))
            pointAt(leaves[i]);
}

void Walker::resizeNarrowAndBack()
{
    const QSize size = m_window.size();
    step(QStringLiteral("narrow to %1 px").arg(m_options.narrowWidth));
    m_window.resize(m_options.narrowWidth, size.height());
    pause(m_options.settle / 2);
    hover(m_page, m_options.hoverLimit / 4);
    step(QStringLiteral("widen to %1 px").arg(size.width()));
    m_window.resize(size);
    pause(m_options.settle / 2);
}

void Walker::escape()
{
    QWidget* target = QApplication::activePopupWidget();
    if (!target)
        target = QApplication::activeModalWidget();
    if (!target)
        target = QApplication::focusWidget();
    if (!target)
        target = &m_window;
    QTest::keyClick(target, Qt::Key_Escape);
}

// Presses Esc until `done` holds, again while what is over the page closes first (a menu, a
// viewer), as a user would; false after three.
bool Walker::escapeUntil(const std::function<bool()>& done)
{
    for (int tries = 0; tries < 3; ++tries) {
        escape();
        if (waitUntil(done, 2s))
            return true;
    }
    return false;
}

// Closes what blocks the walk: a menu by Esc, a modal dialog by Esc or by its close button.
void Walker::closeModals(bool byCloseButton)
{
    for (int tries = 0; tries < 4; ++tries) {
        QWidget* popup = QApplication::activePopupWidget();
        QWidget* modal = QApplication::activeModalWidget();
        if (!popup && !modal)
            return;
        // The sight looked at it already.
        const bool pointing = m_options.sight.isEmpty();
        if (popup) {
            if (pointing)
                hover(popup, 40);
            escape();
        } else if (tries == 0) {
            if (pointing)
                hover(modal, 40);
            QWidget* close = byCloseButton ? closeButtonIn(modal) : nullptr;
            if (!close || !clickAt(close))
                escape();
        } else {
            modal->close();
        }
        pause(100ms);
    }
}

Walker::Opened Walker::press(QPointer<QWidget> control, bool byCloseButton)
{
    Router& router = Router::instance();
    const qsizetype layersBefore = openLayers(m_window).size();
    const QSet<QWidget*> windowsBefore = otherWindows(m_window);
    const QSet<QWidget*> overlaysBefore = overlays(m_window);
    const QString what = describe(control);
    QPointer<QWidget> spot = tapSpot(control);
    step(QStringLiteral("press %1%2%3")
             .arg(what, spot != control ? QStringLiteral(" on its text") : QString(),
                 byCloseButton ? QStringLiteral(" (close button)") : QString()));
    pointAt(spot);
    // The page may rebuild it meanwhile (an answer drawn again), or hide it.
    if (!shown(control) || !shown(spot)) {
        step(QStringLiteral("%1 went before the press").arg(what));
        return Opened::Missed;
    }

    // The sight looks at what opens instead of pointing at it.
    const bool looking = !m_options.sight.isEmpty();
    // A dialog run by exec() blocks the press: a timer closes it from inside its loop.
    bool blocked = false;
    QTimer guard;
    guard.setInterval(300);
    QObject::connect(&guard, &QTimer::timeout, [&] {
        if (QApplication::activeModalWidget() || QApplication::activePopupWidget()) {
            guard.stop();
            blocked = QApplication::activeModalWidget() != nullptr;
            if (looking)
                lookAtOpened(what);
            closeModals(byCloseButton);
            guard.start();
        }
    });
    guard.start();
    const bool clicked = clickAt(spot);
    if (clicked)
        settle(kPressLimit);
    guard.stop();
    if (!clicked) {
        step(QStringLiteral("%1 went before the press").arg(what));
        return Opened::Missed;
    }

    Opened opened = Opened::Nothing;
    if (blocked) {
        opened = Opened::Modal;
    } else if (QApplication::activePopupWidget() || QApplication::activeModalWidget()) {
        opened = QApplication::activePopupWidget() ? Opened::Menu : Opened::Modal;
        if (looking)
            lookAtOpened(what);
        closeModals(byCloseButton);
    } else if (openLayers(m_window).size() > layersBefore) {
        opened = Opened::Dialog;
        auto* layer = static_cast<framework::ModalLayer*>(openLayers(m_window).constLast());
        QPointer<QWidget> content = layer->content();
        if (looking)
            lookAt(m_window, content, QStringLiteral("opened by ") + what);
        else
            hover(content, 60);
        QWidget* close = byCloseButton && content ? closeButtonIn(content) : nullptr;
        if (!close || !clickAt(close))
            escape();
        pause(300ms);
    } else if (const QSet<QWidget*> windows = otherWindows(m_window) - windowsBefore; !windows.isEmpty()) {
        opened = Opened::Window;
        for (QWidget* window : windows) {
            QPointer<QWidget> alive(window);
            if (looking)
                lookAt(*window, window, QStringLiteral("opened by ") + what);
            else
                hover(window, 60);
            if (!alive)
                continue;
            if (byCloseButton)
                window->close();
            else
                QTest::keyClick(window, Qt::Key_Escape);
        }
        pause(300ms);
    } else if (!m_page) {
        opened = Opened::Replaced;
    } else if (router.currentPage() != m_page) {
        opened = Opened::Page;
        pause(m_options.settle / 2);
        step(QStringLiteral("back from %1").arg(router.currentRoute()));
        escape();
        pause(300ms);
    }
    // What opened in place (a side panel, a picker, a tab) is looked at in the window; a notice or
    // a confirmation laid over the window is closed after, as a user would, by its close button.
    if (looking && opened == Opened::Nothing && m_page) {
        lookAt(m_window, &m_window, QStringLiteral("pressed ") + what);
        for (QWidget* overlay : overlays(m_window) - overlaysBefore)
            if (QWidget* close = closeButtonIn(overlay); !close || !clickAt(close))
                escape();
    }
    if (opened != Opened::Nothing && opened != Opened::Page && opened != Opened::Replaced)
        ++m_figures.opened;
    return opened;
}

// Brings the walk back to its stop's page with nothing over it; false when the page is gone.
bool Walker::backToStop()
{
    Router& router = Router::instance();
    for (int tries = 0; tries < 10; ++tries) {
        closeModals(false);
        for (QWidget* window : otherWindows(m_window))
            window->close();
        if (!m_page)
            return false;
        if (router.currentPage() == m_page && !router.isDialogOpen())
            return true;
        router.back();
        pause(200ms);
    }
    return false;
}

// The kinds of control (pressKey) the stop shows that the walk presses: those that stay on the
// page first, in the page's order, then those that leave it.
QList<Walker::Target> Walker::pressTargets()
{
    QList<Target> staying;
    QList<Target> leaving;
    QSet<QString> keys;
    for (QWidget* widget : m_page->findChildren<QWidget*>()) {
        if (!pressable(widget) || walkDenies(*widget))
            continue;
        const QString key = pressKey(widget);
        if (!keys.contains(key)) {
            keys.insert(key);
            (walkLeaves(*widget) ? leaving : staying).append({key, widget});
        }
    }
    // Past the limit, the kinds left out are counted and named in the summary.
    if (staying.size() > m_options.pressLimit) {
        const qsizetype past = staying.size() - m_options.pressLimit;
        m_figures.pastLimit += int(past);
        m_figures.stopsPastLimit.append(QStringLiteral("%1 (%2)").arg(m_stop).arg(past));
        step(
            QStringLiteral("%1 kinds of control past the limit of %2 not pressed").arg(past).arg(m_options.pressLimit));
    }
    return staying.mid(0, m_options.pressLimit) + leaving;
}

// The control of `target` on the page now: the one first seen while it is there (its text may have
// changed, a sort arrow), else one of its kind.
QWidget* Walker::controlFor(const Target& target) const
{
    if (!m_page)
        return nullptr;
    if (pressable(target.control))
        return target.control;
    for (QWidget* widget : m_page->findChildren<QWidget*>())
        if (pressable(widget) && !walkDenies(*widget) && pressKey(widget) == target.key)
            return widget;
    return nullptr;
}

// Presses every kind of control the stop shows. One that takes the page away, or hides others,
// leaves the rest to the stop opened again; a kind never pressed is a finding.
void Walker::pressControls(const WalkStop& stop)
{
    const QList<Target> targets = pressTargets();
    QSet<QString> pressed;
    pressRound(targets, pressed);
    for (qsizetype before = 0; pressed.size() < targets.size() && pressed.size() > before;) {
        before = pressed.size();
        if (!reopen(stop))
            break;
        pressRound(targets, pressed);
    }
    // What the page shows only later (an answer drawn in full) is pressed once it is there.
    if (pressed.size() < targets.size() && m_page) {
        settle(kOpenLimit);
        pressRound(targets, pressed);
    }
    m_figures.presses += int(pressed.size());
    if (pressed.isEmpty())
        m_figures.withoutPress.append(m_stop);
    step(QStringLiteral("pressed %1 of %2 kinds of control").arg(pressed.size()).arg(targets.size()));
    // What the stop opened again no longer shows went with the data another press changed (a
    // request refused is no longer there to approve).
    QStringList missed;
    QStringList gone;
    for (const Target& target : targets)
        if (!pressed.contains(target.key))
            (m_page && !controlFor(target) ? gone : missed).append(target.key);
    if (!gone.isEmpty())
        step(QStringLiteral("no longer shown once opened again: %1").arg(gone.join(QStringLiteral("; "))));
    if (!missed.isEmpty())
        finding(QStringLiteral("pressed %1 of the %2 kinds of control it shows; not: %3")
                    .arg(pressed.size())
                    .arg(targets.size())
                    .arg(missed.join(QStringLiteral("; "))));
}

// Presses, in order, each kind not pressed yet that the page shows now, until the page is gone or
// the walk cannot get back to it.
void Walker::pressRound(const QList<Target>& targets, QSet<QString>& pressed)
{
    for (const Target& target : targets) {
        QPointer<QWidget> control = pressed.contains(target.key) ? nullptr : controlFor(target);
        if (!control)
            continue;
        Opened opened = press(control, false);
        // Rebuilt as the pointer came (an answer's buttons on hover): the new one, where it was.
        if (opened == Opened::Missed && (control = controlFor(target)))
            opened = press(control, false);
        if (opened == Opened::Missed)
            continue;
        pressed.insert(target.key);
        if (!backToStop())
            return;
        // What opened a dialog, a sheet or a window opens it again, to be closed by its button.
        if ((opened == Opened::Modal || opened == Opened::Dialog || opened == Opened::Window) && pressable(control)) {
            press(control, true);
            if (!backToStop())
                return;
        }
    }
}

void Walker::leave()
{
    Router& router = Router::instance();
    QPointer<QWidget> rest;
    for (QWidget* widget : m_page->findChildren<QWidget*>())
        if (pressable(widget)) {
            rest = widget;
            break;
        }
    // The page is hidden under the pointer: the hovered widget gets its leave as Qt hides it.
    const QString other = m_stop == QLatin1String("/version") ? QStringLiteral("/opinion") : QStringLiteral("/version");
    step(QStringLiteral("leave for %1").arg(other));
    pointAt(rest ? rest.data() : m_page.data());
    auto opened = router.toNamed(other);
    Q_UNUSED(opened);
    if (!waitUntil([&] { return router.currentRoute() == other; }, kOpenLimit)) {
        finding(QStringLiteral("%1 did not open over it (now %2)").arg(other, router.stack().join(u' ')));
        return;
    }
    pause(m_options.settle / 2);
    step(QStringLiteral("back from %1").arg(other));
    if (!escapeUntil([&] { return !m_page || router.currentPage() == m_page; }) || !m_page) {
        finding(QStringLiteral("back from %1 did not return to it (now %2)").arg(other, router.stack().join(u' ')));
        return;
    }
    pause(m_options.settle / 2);
    if (!m_page)
        return;
    step(QStringLiteral("leave by back"));
    pointAt(shown(rest) ? rest.data() : m_page.data());
    if (!escapeUntil([&] { return !m_page || router.currentPage() != m_page; })) {
        finding(QStringLiteral("back did not leave it"));
        return;
    }
    ++m_figures.leftByRouteAndBack;
    pause(m_options.settle / 2);
}

// Back to the main page alone on the router's stack; `anew` makes a new one.
void Walker::returnToMain(bool anew)
{
    Router& router = Router::instance();
    step(QStringLiteral("return to /app_main"));
    for (int tries = 0; tries < 20 && router.stack().size() > 1; ++tries) {
        closeModals(false);
        router.back();
        pause(100ms);
    }
    for (QWidget* window : otherWindows(m_window))
        window->close();
    // A call's page lies over the main window: left there, every later stop would be looked at
    // and pressed under it.
    if (VelmoraLiveClient* live = VelmoraLiveClient::existing(); live && live->page()) {
        live->close();
        if (!waitUntil([live] { return !live->page(); }, kOpenLimit))
            finding(QStringLiteral("the call's page did not close"));
    }
    if (anew || router.stack() != QStringList{QStringLiteral("/app_main")}) {
        const QPointer<QWidget> before = router.currentPage();
        auto opened = router.offAllNamed(QStringLiteral("/app_main"));
        Q_UNUSED(opened);
        const auto mainAnew = [&] {
            return router.stack() == QStringList{QStringLiteral("/app_main")}
            && (!anew || router.currentPage() != before.data());
        };
        if (!waitUntil(mainAnew, kOpenLimit)) {
            finding(QStringLiteral("did not return to /app_main (now %1)").arg(router.stack().join(u' ')));
            // Signed out: every later stop would open the login page in its place.
            m_signedOut = router.stack().contains(QStringLiteral("/login"));
        }
        pause(m_options.settle);
    }
    m_page = nullptr;
}
