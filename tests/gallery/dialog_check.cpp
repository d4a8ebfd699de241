/*
 * Opens dialog scenes in the real window and checks where the dialog and its parts end up. For
 * each chosen scene the window goes back to the main page, takes a large size and opens the dialog
 * through its route and steps; the geometry is then measured there and again at three smaller
 * sizes with the dialog still open. Faults are collected as texts, so one check can report
 * several, and a check passes when its list is empty. Measuring relies on the window being at
 * rest, which is why opening and resizing both wait for that.
 */
#include "dialog_check.h"

#include "components/floating_note/window_title_strip.h"
#include "demo_client.h"
#include "framework/dialog_geometry.h"
#include "framework/modal_layer.h"
#include "framework/router.h"
#include "settled.h"
#include "shard.h"
#include "utils/dialogs/dialog_body.h"

#include "../support/in_sight.h"
#include "../support/wait_limits.h"

#include <QAbstractButton>
#include <QAbstractScrollArea>
#include <QAbstractSpinBox>
#include <QComboBox>
#include <QDeadlineTimer>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QStackedWidget>
#include <QTabBar>
#include <QTextStream>
#include <cstdlib>

namespace {

// In pixels, for each axis. In an area 1600 wide the centre is x = 799, so a box centred anywhere
// from 796 to 802 passes.
constexpr int kCentreTolerance = 3;
// How long a scene may take to open and come to rest, and the window to take a size; stretched
// on a slow machine.
constexpr std::chrono::seconds kOpenLimit{20};
constexpr std::chrono::seconds kResizeLimit{5};

// The last visible layer among the window's direct children wins, as Qt keeps sibling widgets in
// stacking order with the topmost last. Null when no layer is visible.
framework::ModalLayer* topLayer(const QWidget* window)
{
    framework::ModalLayer* top = nullptr;
    for (auto* layer : window->findChildren<framework::ModalLayer*>(Qt::FindDirectChildrenOnly))
        if (layer->isVisible())
            top = layer;
    return top;
}

bool waitFor(const std::function<bool()>& done, QDeadlineTimer deadline)
{
    return demo_client::waitUntil(done, std::chrono::milliseconds(deadline.remainingTime()));
}

// A button inside a list of its own (a scroll area other than the dialog's body) may scroll.
bool inInnerList(const QWidget* button, const QWidget* content)
{
    // The nearest scroll area around the button decides. A button in a list that itself sits in a
    // DialogBody gives true at the list; one directly in the body gives false, and so does one
    // with no scroll area up to `content`.
    for (const QWidget* up = button->parentWidget(); up && up != content; up = up->parentWidget())
        if (qobject_cast<const QAbstractScrollArea*>(up))
            return !qobject_cast<const DialogBody*>(up);
    return false;
}

// Inside a dialog body that scrolls: it may be scrolled out of sight.
bool inScrollingBody(const QWidget* button, const QWidget* content)
{
    for (const QWidget* up = button->parentWidget(); up && up != content; up = up->parentWidget())
        if (const auto* body = qobject_cast<const DialogBody*>(up); body && body->verticalScrollBar()->maximum() > 0)
            return true;
    return false;
}

// Part of a control (the clear button of a field, the arrows of a tab bar): not the dialog's.
bool partOfAControl(const QWidget* button)
{
    const QWidget* parent = button->parentWidget();
    return qobject_cast<const QTabBar*>(parent) || qobject_cast<const QLineEdit*>(parent)
        || qobject_cast<const QComboBox*>(parent) || qobject_cast<const QAbstractSpinBox*>(parent);
}

QString describe(const QAbstractButton* button)
{
    return button->text().isEmpty() ? button->objectName() : button->text();
}

QString sizeText(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

// Back to the main page the start-up opened, at rest.
void closeEverything()
{
    // Stops after 20 steps back, so a route that refuses to close cannot hang the run.
    for (int guard = 0; guard < 20 && Router::instance().stack().size() > 1; ++guard)
        Router::instance().back();
    demo_client::waitUntilSettled(QDeadlineTimer(testing_support::stretched(kOpenLimit)));
}

// The window at `size` and at rest again (the dialog placed anew); what is wrong when it is not.
QString resizeWindow(QWidget& window, QSize size)
{
    window.resize(size);
    if (!waitFor([&] { return window.size() == size; }, QDeadlineTimer(testing_support::stretched(kResizeLimit))))
        return QStringLiteral("the window did not take the size");
    QStringList moving;
    if (!demo_client::waitUntilSettled(QDeadlineTimer(testing_support::stretched(kOpenLimit)), &moving))
        return QStringLiteral("did not come to rest: ") + moving.join(QStringLiteral(", "));
    return {};
}

} // namespace

bool openDialogScene(const DialogScene& scene, QDeadlineTimer deadline)
{
    const QWidget* window = Router::instance().pageHost()->window();
    Router::instance().toNamed(scene.route, scene.arguments);
    for (const DialogStep& step : scene.steps) {
        // A step is called again and again until it returns true, so it has to return false
        // without side effects while its target is not there yet. All steps and the final wait
        // share one deadline: time spent on the first is missing for the last.
        if (!waitFor(step, deadline))
            return false;
        // What the step opened is there, and still, before the next step looks for its button.
        demo_client::waitUntilSettled(deadline);
    }
    // A scene counts as open when some layer is visible and the window has come to rest, both
    // before the deadline.
    return waitFor([window] { return topLayer(window) != nullptr; }, deadline)
        && demo_client::waitUntilSettled(deadline);
}

namespace {

// Buttons (outside lists of their own) and the scene's title not in sight, with each dialog body
// scrolled to `position` (its top or its end).
QStringList hiddenParts(framework::ModalLayer* layer, const DialogScene& scene, const char* position)
{
    QWidget* content = layer->content();
    for (auto* body : content->findChildren<DialogBody*>()) {
        QScrollBar* bar = body->verticalScrollBar();
        bar->setValue(qstrcmp(position, "end") == 0 ? bar->maximum() : bar->minimum());
    }
    QStringList faults;
    const QString where = QStringLiteral(" (body at its %1)").arg(QLatin1String(position));
    // Skipped are buttons hidden within the dialog, those without a size, parts of controls and
    // those in inner lists. In a body that scrolls, a button is checked only when the scene lists
    // it in `actions`: such a button has to be in sight at both ends of the scroll range.
    for (const auto* button : content->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(content) || button->size().isEmpty() || partOfAControl(button)
            || inInnerList(button, content)
            || (inScrollingBody(button, content) && !scene.actions.contains(describe(button))))
            continue;
        if (!testing_support::wholeInSight(button, layer))
            faults << QStringLiteral("button \"%1\" out of sight").arg(describe(button)) + where;
    }
    if (scene.title.isEmpty())
        return faults;
    const QLabel* title = nullptr;
    for (const auto* label : content->findChildren<QLabel*>())
        if (label->text() == scene.title && label->isVisibleTo(content))
            title = label;
    // This text leaves out `where`, so the passes for the end and the top give the same string and
    // removeDuplicates() keeps one.
    if (!title)
        faults << QStringLiteral("no title \"%1\"").arg(scene.title);
    else if (!testing_support::wholeInSight(title, layer))
        faults << QStringLiteral("title \"%1\" out of sight").arg(scene.title) + where;
    return faults;
}

} // namespace

QStringList dialogGeometryFaults(QWidget* window, const DialogScene& scene)
{
    QStringList faults;
    framework::ModalLayer* layer = topLayer(window);
    if (!layer)
        return {QStringLiteral("no dialog")};
    const QWidget* content = layer->content();
    const QRect area = layer->rect();
    const QRect box = content->geometry();
    // The window's title strip stays free: its buttons work while a dialog is open.
    if (layer->geometry() != window->rect().adjusted(0, WindowTitleStrip::kHeight, 0, 0))
        faults << QStringLiteral("the dim layer does not cover the window below its title strip: ")
                + sizeText(layer->geometry());
    if (!area.contains(box))
        faults << QStringLiteral("runs off the window: ") + sizeText(box);
    using Placement = framework::ModalLayer::Placement;
    if (layer->placement() == Placement::Centre
        && (std::abs(box.center().x() - area.center().x()) > kCentreTolerance
            || std::abs(box.center().y() - area.center().y()) > kCentreTolerance))
        faults << QStringLiteral("off centre: ") + sizeText(box);
    if (layer->placement() == Placement::Bottom && (box.bottom() != area.bottom() || box.width() != area.width()))
        faults << QStringLiteral("not along the bottom: ") + sizeText(box);

    // A design size larger than the window is cut down to what fits. For a width of 800 in an area
    // 600 wide, a dialog along the bottom has to be 600 wide, a centred one 600 less
    // kWindowMargin.
    const int margin = layer->placement() == Placement::Centre ? dialog_geometry::kWindowMargin : 0;
    // One pixel of difference is allowed for rounding. A ratio of 0.85 in an area 755 high gives
    // 641.75, cut to 641, so heights from 640 to 642 pass.
    const auto expect = [&](const char* what, int actual, int wanted) {
        if (std::abs(actual - wanted) > 1)
            faults << QStringLiteral("%1 %2, its design gives %3").arg(QLatin1String(what)).arg(actual).arg(wanted);
    };
    if (scene.width)
        expect("width", box.width(), std::min(*scene.width, area.width() - margin));
    if (scene.height)
        expect("height", box.height(), std::min(*scene.height, area.height() - margin));
    if (scene.heightRatio)
        expect("height", box.height(), std::min(int(area.height() * *scene.heightRatio), area.height() - margin));

    for (const auto* scroll : content->findChildren<QAbstractScrollArea*>())
        if (scroll->isVisibleTo(content) && scroll->horizontalScrollBar()->isVisibleTo(content))
            faults << QStringLiteral("a horizontal scroll bar (%1)").arg(scroll->objectName());
    // The end is looked at first, so the bodies are left scrolled to their top for whatever
    // follows, such as the next size.
    faults << hiddenParts(layer, scene, "end");
    faults << hiddenParts(layer, scene, "top");
    faults.removeDuplicates();
    return faults;
}

int checkDialogScenes(QWidget& window, const QString& only, const Shard& shard)
{
    QTextStream out(stdout);
    int passed = 0;
    int failed = 0;
    const auto report = [&](const QString& key, QSize size, const QStringList& faults) {
        const QString at = QStringLiteral("%1 at %2x%3").arg(key).arg(size.width()).arg(size.height());
        if (faults.isEmpty()) {
            ++passed;
            out << "ok      " << at << '\n';
        } else {
            ++failed;
            out << "FAILED  " << at << ": " << faults.join(QStringLiteral("; ")) << '\n';
        }
        out.flush();
    };
    int position = 0;
    for (const DialogScene& scene : dialogScenes()) {
        // `position` advances only for scenes that pass the `only` filter, because || stops at the
        // first true side. Shards therefore divide the chosen scenes, and a scene picked by a
        // unique key is at position 0 whatever its place in the list.
        if ((!only.isEmpty() && scene.key != only) || !shard.has(position++))
            continue;
        const QSize large(1600, 1000);
        closeEverything();
        // A scene that fails here counts as one failed check and its other sizes are left out; a
        // scene that opens gives four results.
        if (!resizeWindow(window, large).isEmpty()
            || !openDialogScene(scene, QDeadlineTimer(testing_support::stretched(kOpenLimit)))) {
            report(scene.key, large, {QStringLiteral("the dialog did not open and come to rest")});
            continue;
        }
        report(scene.key, large, dialogGeometryFaults(&window, scene));
        // The same dialog placed again after the window changed.
        for (const QSize size : {QSize(1200, 800), QSize(600, 800), QSize(1600, 520)}) {
            if (const QString unsized = resizeWindow(window, size); !unsized.isEmpty())
                report(scene.key, size, {unsized});
            else
                report(scene.key, size, dialogGeometryFaults(&window, scene));
        }
    }
    closeEverything();
    out << passed << " passed, " << failed << " failed\n";
    return failed;
}
