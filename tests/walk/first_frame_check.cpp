/*
 * Takes the texts a page shows as its first frame is painted and compares them with the texts in
 * sight once it is at rest. The constructor puts an event filter on the page; the first Paint
 * event fills the stored list and takes the filter off again. faults() then reads the live widgets
 * afresh and reports the differences both ways, so it must be called after the page has settled.
 * findings() splits those faults by route: a known route's go to stderr, the others to the caller.
 */
#include "first_frame_check.h"

#include <QAbstractButton>
#include <QComboBox>
#include <QEvent>
#include <QFile>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QProgressBar>
#include <QSet>
#include <cstdio>

namespace {

// Looked for inside each text of the first frame, so "加载中..." matches too. One match clears the
// whole page of faults.
const QString kLoading = QStringLiteral("加载中");
// A fault names at most this many texts of each kind.
constexpr int kNamed = 4;

// A widget of another kind gives an empty text, which textsInSight() drops. An empty field gives
// its placeholder, since that is what the user sees.
QString widgetText(const QWidget* widget)
{
    if (const auto* label = qobject_cast<const QLabel*>(widget))
        return label->text();
    if (const auto* button = qobject_cast<const QAbstractButton*>(widget))
        return button->text();
    if (const auto* field = qobject_cast<const QLineEdit*>(widget))
        return field->text().isEmpty() ? field->placeholderText() : field->text();
    if (const auto* box = qobject_cast<const QComboBox*>(widget))
        return box->currentIndex() < 0 ? box->placeholderText() : box->currentText();
    if (const auto* pane = qobject_cast<const QPlainTextEdit*>(widget))
        return pane->toPlainText().isEmpty() ? pane->placeholderText() : pane->toPlainText().left(200);
    // The prefix keeps a bar at 40 apart from a label that reads "40".
    if (const auto* bar = qobject_cast<const QProgressBar*>(widget))
        return QStringLiteral("进度条 %1").arg(bar->value());
    return {};
}

// The texts in sight on `page`, sorted: what a frame of it shows in words and numbers.
QStringList textsInSight(const QWidget* page)
{
    QStringList texts;
    for (const QWidget* widget : page->findChildren<QWidget*>()) {
        if (!widget->isVisible())
            continue;
        const QString text = widgetText(widget).trimmed();
        if (!text.isEmpty())
            texts.append(text);
    }
    // Sorted, the texts a fault names do not depend on the order of the widgets.
    texts.sort();
    return texts;
}

// The texts of `from` that `other` lacks, each counted as often as it shows.
QStringList lacking(QStringList from, const QStringList& other)
{
    // Each entry of `other` takes away one equal text: "3", "3" against a single "3" leaves one
    // "3".
    for (const QString& text : other)
        from.removeOne(text);
    return from;
}

// The routes of first_frame_known.txt.
const QSet<QString>& knownRoutes()
{
    // Read once, on the first call. A file that cannot be opened gives an empty set, and then each
    // fault counts.
    static const QSet<QString> routes = [] {
        QSet<QString> read;
        QFile file(QStringLiteral(TAVRIX_FIRST_FRAME_KNOWN));
        if (!file.open(QIODevice::ReadOnly | QIODevice::Text))
            return read;
        for (const QString& line : QString::fromUtf8(file.readAll()).split(QLatin1Char('\n')))
            if (!line.trimmed().isEmpty() && !line.startsWith(QLatin1Char('#')))
                read.insert(line.trimmed());
        return read;
    }();
    return routes;
}

QString named(const QStringList& texts)
{
    QStringList shown = texts.mid(0, kNamed);
    for (QString& text : shown)
        text = QLatin1Char('"') + text.left(40) + QLatin1Char('"');
    return shown.join(QStringLiteral(", ")) + (texts.size() > kNamed ? QStringLiteral(" ...") : QString());
}

} // namespace

FirstFrameCheck::FirstFrameCheck(QWidget* page)
    : m_page(page)
{
    page->installEventFilter(this);
}

bool FirstFrameCheck::eventFilter(QObject* watched, QEvent* event)
{
    // A filter runs before the page handles the event, so these are the texts the frame is about
    // to draw.
    if (watched == m_page && event->type() == QEvent::Paint && !m_painted) {
        m_painted = true;
        m_first = textsInSight(m_page);
        m_page->removeEventFilter(this);
    }
    // False lets the paint go on to the page.
    return false;
}

QStringList FirstFrameCheck::faults() const
{
    // The QPointer is null once the page has been deleted.
    if (!m_painted || !m_page)
        return {};
    // A page that said it was loading showed the shape of what came.
    if (std::any_of(m_first.cbegin(), m_first.cend(), [](const QString& text) { return text.contains(kLoading); }))
        return {};
    // A count that went from "0" to "12" gives two faults: "0" under what changed, "12" under what
    // came.
    const QStringList atRest = textsInSight(m_page);
    QStringList faults;
    if (const QStringList changed = lacking(m_first, atRest); !changed.isEmpty())
        faults << QStringLiteral("the first frame showed what changed later: ") + named(changed);
    if (const QStringList came = lacking(atRest, m_first); !came.isEmpty())
        faults << QStringLiteral("came after the first frame: ") + named(came);
    return faults;
}

QStringList FirstFrameCheck::findings(const QString& stop) const
{
    QStringList counted;
    for (const QString& fault : faults()) {
        const QString line = QStringLiteral("%1: %2").arg(stop, fault);
        // The route is what is known, not the single fault: a new fault on a listed route is
        // printed as well.
        if (knownRoutes().contains(stop))
            std::fprintf(stderr, "walk: known first-frame fault: %s\n", qPrintable(line));
        else
            counted << line;
    }
    return counted;
}
