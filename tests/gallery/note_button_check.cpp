/*
 * Opens pages one by one, takes each through four window sizes and reports what the floating
 * note's button covers there. For each scene openNoteScene() goes to the route and runs its steps;
 * at each size resizedAtRest() must bring the window to rest before coveredUnderButton() compares
 * the button's rectangle with the page. Faults travel as lists of text, an empty list meaning that
 * all is well. The router and the window are shared by all scenes, so after a scene that opened
 * the pages are popped again before the next one starts.
 */
#include "note_button_check.h"

#include "components/drag_dialog/drag_dialog.h"
#include "components/floating_note/button_spot.h"
#include "components/floating_note/floating_note.h"
#include "demo_client.h"
#include "dialog_scenes.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/app_main/app_main_controller.h"
#include "scene_steps.h"
#include "settled.h"

#include "../support/wait_limits.h"

#include <QAbstractButton>
#include <QDeadlineTimer>
#include <QLabel>
#include <QTextStream>

namespace {

// How long a scene may take to open, and to come to rest again after a resize; stretched on a
// slow machine.
constexpr std::chrono::seconds kNoteOpenLimit{30};
constexpr std::chrono::seconds kNoteRestLimit{10};
// How long the button may take to find its spot once the page is at rest: it follows the page's
// layout on a timer of its own; the wait ends as soon as the spot is clear.
constexpr std::chrono::seconds kNoteClearLimit{5};

// The key is what the filter matches and the output prints. The steps run in order, each repeated
// until it returns true. An empty `named` leaves out the check by name, and the page is then
// judged only by its rectangles and drawn pixels.
struct NoteButtonScene {
    QString key;
    QString route;
    RouteArguments arguments;
    std::vector<DialogStep> steps;
    // Object name of what the button stood over there, checked by name as well.
    QString named;
};

// Used as a step's condition: true as soon as at least one shown widget has the name.
bool inSight(const QString& name)
{
    return !shownWidgets(name).isEmpty();
}

std::vector<NoteButtonScene> noteButtonScenes()
{
    const RouteArguments report{
        {QStringLiteral("project_id"), QStringLiteral("3106")}, {QStringLiteral("report_id"), QStringLiteral("501")}};
    return {
        {QStringLiteral("report_chat_switches"), QStringLiteral("/gallery/report_chat"), report,
            {until([] { return inSight(QStringLiteral("attachButton")); }), press(QStringLiteral("»"))},
            QStringLiteral("attachButton")},
        {QStringLiteral("wallet_rows"), QStringLiteral("/vip_log"), {{QStringLiteral("type"), QStringLiteral("1")}},
            {until([] { return inSight(QStringLiteral("logPrice")); })}, QStringLiteral("logPrice")},
        {QStringLiteral("conversation_rows"), QStringLiteral("/app_main"), {}, {until([] {
             // The controller may not be registered on the first tries. The tab is selected again
             // on each try, until the rows are in sight.
             auto* main = Registry::instance().find<AppMainController>();
             if (main)
                 main->onTabbarSelected(0);
             return inSight(QStringLiteral("rowTime"));
         })},
            QStringLiteral("rowTime")},
        {QStringLiteral("toolbox"), QStringLiteral("/gallery/chat_input_box"),
            {{QStringLiteral("panel"), QStringLiteral("toolbox")}},
            {until([] { return inSight(QStringLiteral("velmora_common::ChatToolBox")); })}, {}},
        {QStringLiteral("friend_picker"), QStringLiteral("/friend_list"),
            {{QStringLiteral("type"), QStringLiteral("add")}, {QStringLiteral("project_id"), QStringLiteral("3106")},
                {QStringLiteral("list"), QVariantList()}},
            {until([] { return inSight(QStringLiteral("confirmButton")); })}, QStringLiteral("confirmButton")},
    };
}

// Size first, then position: a rectangle of 40 by 20 at (10, 5) reads "40x20+10+5".
QString noteRectText(const QRect& rect)
{
    return QStringLiteral("%1x%2+%3+%4").arg(rect.width()).arg(rect.height()).arg(rect.x()).arg(rect.y());
}

QString textOf(const QWidget* widget)
{
    // Buttons and labels are the kinds whose text is known here; another widget gives an empty
    // string, not a failure.
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    return {};
}

QString widgetText(const QWidget* widget)
{
    // Falls back to the class name for a widget without an object name, and cuts the text to 20
    // characters to keep the fault on a short line.
    return QStringLiteral("%1 \"%2\"")
        .arg(widget->objectName().isEmpty() ? widget->metaObject()->className() : widget->objectName(),
            textOf(widget).left(20));
}

// A label's text as drawn, any other widget whole.
QRect shownPart(const QWidget* widget)
{
    const auto* label = qobject_cast<const QLabel*>(widget);
    if (!label)
        return widget->rect();
    // The text is measured with the label's own alignment and wrapping, so the rectangle lies
    // where the text is drawn: a button over the blank end of a wide label is no fault. An empty
    // label gives a null rectangle, which intersects nothing.
    const int flags = int(label->alignment()) | (label->wordWrap() ? Qt::TextWordWrap : 0);
    return label->text().isEmpty() ? QRect()
                                   : label->fontMetrics().boundingRect(label->contentsRect(), flags, label->text());
}

// What the button covers on the current page: its controls and texts, and a shown widget named
// `named` that lies under it.
QStringList coveredUnderButton(QWidget& window, const QString& named)
{
    auto* host = window.findChild<FloatingNote*>();
    QWidget* page = Router::instance().currentPage();
    // Reported as a fault, since a missing host or page would otherwise pass as a button that
    // covers nothing. A hidden button, below, does pass.
    if (!host || !page)
        return {QStringLiteral("no page or no note host")};
    QWidget* button = host->notesButton();
    if (!button->isVisible())
        return {};
    // The button's rectangle is needed twice: in window coordinates for the named widgets and in
    // page coordinates for the page's contents. With the button at (1500, 900) and the page
    // starting at (80, 0), the second one starts at (1420, 900).
    const QRect onWindow(button->mapTo(&window, QPoint(0, 0)), button->size());
    QStringList faults;
    const QRect onPage(page->mapFrom(&window, onWindow.topLeft()), onWindow.size());
    // The rectangles are tested once more against the button, and only the overlapping part is
    // reported.
    for (const QRect& ink : floating_note::controlsAndTexts(page, onPage))
        if (ink.intersects(onPage))
            faults << QStringLiteral("covers %1 of the page").arg(noteRectText(ink & onPage));
    // What the page draws under it, whatever view draws it (icons, emoji, glyphs).
    if (const int drawn = floating_note::DrawnDetail(page, onPage & page->rect()).pixelsIn(onPage); drawn > 0)
        faults << QStringLiteral("covers %1 drawn pixels of the page").arg(drawn);
    // Finds widgets by name wherever they are shown, and so does not depend on what the page scan
    // recognises. Each part is moved from its widget's coordinates to the window's before the
    // comparison.
    if (!named.isEmpty())
        for (const QWidget* widget : shownWidgets(named))
            if (shownPart(widget).translated(widget->mapTo(&window, QPoint(0, 0))).intersects(onWindow))
                faults << QStringLiteral("covers %1").arg(widgetText(widget));
    return faults;
}

bool openNoteScene(const NoteButtonScene& scene)
{
    // One deadline covers all the steps and the final rest: if the first step uses 20 of 30
    // seconds, 10 are left for everything after it.
    QDeadlineTimer deadline(testing_support::stretched(kNoteOpenLimit));
    Router::instance().toNamed(scene.route, scene.arguments);
    for (const DialogStep& step : scene.steps)
        if (!demo_client::waitUntil(step, std::chrono::milliseconds(deadline.remainingTime())))
            return false;
    return demo_client::waitUntilSettled(deadline);
}

// The window at `size` once it is at rest again; what still moved when it did not come to rest.
QStringList resizedAtRest(QWidget& window, QSize size)
{
    window.resize(size);
    QStringList moving;
    // `moving` is filled for the report and matters only when the wait runs out.
    if (demo_client::waitUntilSettled(QDeadlineTimer(testing_support::stretched(kNoteRestLimit)), &moving))
        return {};
    return {QStringLiteral("did not come to rest: ") + moving.join(QStringLiteral(", "))};
}

} // namespace

int checkNoteButtonScenes(QWidget& window, const QString& only, const Shard& shard)
{
    const QSize sizes[] = {{1600, 1000}, {1200, 800}, {1024, 700}, {600, 800}};
    QTextStream out(stdout);
    int passed = 0;
    int failed = 0;
    int position = 0;
    for (const NoteButtonScene& scene : noteButtonScenes()) {
        // The position advances only for scenes that pass the filter, because the right side is
        // not evaluated otherwise. Shards therefore divide the chosen scenes: with `only` set, the
        // single match has position 0.
        if ((!only.isEmpty() && scene.key != only) || !shard.has(position++))
            continue;
        // The scene before may have left the window at 600 x 800, so each one is opened at the
        // first size. The result can be dropped, as the loop below measures that size again.
        resizedAtRest(window, sizes[0]);
        if (!openNoteScene(scene)) {
            out << "FAIL " << scene.key << ": did not open and come to rest\n";
            // A scene that does not open counts as one failure, not as one for each size.
            ++failed;
            continue;
        }
        for (const QSize& size : sizes) {
            QStringList faults = resizedAtRest(window, size);
            // Looks under the button only if the window came to rest; otherwise the faults already
            // say what moved. Each look replaces the list, so when the time runs out it holds the
            // faults of the last look, and the wait's own result is not needed.
            if (faults.isEmpty())
                demo_client::waitUntil(
                    [&] {
                        faults = coveredUnderButton(window, scene.named);
                        return faults.isEmpty();
                    },
                    testing_support::stretched(kNoteClearLimit));
            const QString where = QStringLiteral("%1 at %2x%3").arg(scene.key).arg(size.width()).arg(size.height());
            if (faults.isEmpty()) {
                out << "ok   " << where << '\n';
                ++passed;
            } else {
                out << "FAIL " << where << ": " << faults.join(QStringLiteral("; ")) << '\n';
                ++failed;
            }
        }
        // Goes back to the bottom page so that the next scene starts from the same place. The
        // guard ends the loop after 20 tries if the stack does not shrink.
        for (int guard = 0; guard < 20 && Router::instance().stack().size() > 1; ++guard)
            Router::instance().back();
        demo_client::waitUntilSettled(QDeadlineTimer(testing_support::stretched(kNoteRestLimit)));
    }
    out << passed << " passed, " << failed << " failed\n";
    out.flush();
    return failed;
}
