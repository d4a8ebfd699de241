/*
 * Shows the controller's state as a time line above a form and sends the user's input back to it.
 * Slider moves go through moveProgress, which may refuse them, and the description is copied into
 * the controller as it is typed, so submitting needs no arguments. A general change runs rebuild,
 * which makes the entries anew; a change of the progress alone runs showProgress. Both write
 * controller values into the widgets, so the controller's copy is the one that counts.
 */
#include "pages/project_follow/project_follow_page.h"

#include "common/theme/dark_theme_provider.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/project_follow/project_follow_controller.h"
#include "pages/project_info/member/member_controller.h"
#include "pages/project_list/back_title_bar.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QSlider>
#include <QVBoxLayout>
#include <cmath>

namespace {

// Percentage points per slider position; the slider itself counts positions 0 to 20, not percent.
constexpr int kFollowStep = 5;

// Strings come out as they are and other values as their JSON text, so a progress of 37.5 and one
// of "37.5" look the same. A missing key, a null or a record that is no object gives an empty
// text.
QString followText(const Json& record, const char* key)
{
    const Json& value = record.is_object() ? record.value(key, Json()) : Json();
    if (value.is_string())
        return QString::fromStdString(value.get<std::string>());
    return value.is_null() ? QString() : QString::fromStdString(value.dump());
}

// One entry: the dot with its joining lines, the time, and the card with progress and description.
QWidget* followEntry(const Json& record, bool first, bool last)
{
    auto* entry = new QWidget;
    entry->setObjectName(QStringLiteral("followEntry"));
    // Maximum keeps an entry from growing past its natural height; spare room goes to the time
    // line's closing stretch instead.
    entry->setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Maximum);
    auto* row = new QHBoxLayout(entry);
    row->setContentsMargins(0, 0, 0, 0);
    auto* rail = new QVBoxLayout;
    rail->setSpacing(0);
    // The first entry has no line above and the last none below, so a single record shows a bare
    // dot.
    const auto line = [](bool shown) {
        auto* segment = new QWidget;
        segment->setFixedWidth(2);
        segment->setAttribute(Qt::WA_StyledBackground);
        segment->setStyleSheet(shown ? QStringLiteral("background: #D0D4DA;") : QStringLiteral("background: none;"));
        return segment;
    };
    auto* above = line(!first);
    above->setObjectName(QStringLiteral("lineAbove"));
    above->setFixedHeight(8);
    auto* dot = new PlainLabel(QStringLiteral("●"));
    dot->setStyleSheet(QStringLiteral("color: %1; font-size: 10px;").arg(currentTheme().secondaryTextColor.name()));
    auto* below = line(!last);
    below->setObjectName(QStringLiteral("lineBelow"));
    above->setVisible(!first);
    below->setVisible(!last);
    rail->addWidget(above, 0, Qt::AlignHCenter);
    rail->addWidget(dot, 0, Qt::AlignHCenter);
    // The stretch factor makes the lower line fill the rest of the entry's height. With no spacing
    // in the time line it meets the next entry's upper line, so the rail looks unbroken.
    rail->addWidget(below, 1, Qt::AlignHCenter);
    row->addLayout(rail);

    auto* column = new QVBoxLayout;
    auto* time = plainLabel(followText(record, "create_time"));
    time->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().noteTextColor.name()));
    column->addWidget(time);
    auto* card = new QWidget;
    card->setObjectName(QStringLiteral("followCard"));
    card->setAttribute(Qt::WA_StyledBackground);
    card->setStyleSheet(QStringLiteral("#followCard { background: %1; border: 1px solid #E8EAEE; border-radius: 8px; }")
                            .arg(currentTheme().cardColor.name()));
    auto* cardColumn = new QVBoxLayout(card);
    // Shown as delivered: 37.5 reads "37.5%" here, while the form's label cuts it to "37%".
    auto* progress = plainLabel(followText(record, "progress") + QLatin1Char('%'));
    progress->setStyleSheet(QStringLiteral("font-weight: bold;"));
    auto* desc = plainLabel(followText(record, "desc"));
    desc->setWordWrap(true);
    desc->setStyleSheet(QStringLiteral("color: %1; font-size: 12px;").arg(currentTheme().secondaryTextColor.name()));
    cardColumn->addWidget(progress);
    cardColumn->addWidget(desc);
    column->addWidget(card);
    row->addLayout(column, 1);
    return entry;
}

} // namespace

ProjectFollowPage::ProjectFollowPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectFollowController>())
    , m_form(new QWidget)
    , m_progressLabel(plainLabel())
    , m_slider(new QSlider(Qt::Horizontal))
    , m_desc(new QLineEdit)
    , m_submit(new QPushButton(QStringLiteral("提交")))
{
    // A controller already registered is shared; a new one is registered only when none is found.
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ProjectFollowController>());

    auto* title = new BackTitleBar(QStringLiteral("项目跟进"));
    // Back first reloads the detail page, so it shows the new progress.
    title->setOnBack([] {
        if (auto* member = Registry::instance().find<MemberController>())
            member->init();
        Router::instance().back();
    });

    auto* host = new QWidget;
    m_timeline = new QVBoxLayout(host);
    m_timeline->setContentsMargins(16, 12, 16, 12);
    m_timeline->setSpacing(0);
    // Closes the column and must stay last: rebuild inserts each entry just before it.
    m_timeline->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setWidgetResizable(true);
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidget(host);

    m_form->setObjectName(QStringLiteral("followForm"));
    m_form->setAttribute(Qt::WA_StyledBackground);
    m_form->setStyleSheet(QStringLiteral("#followForm { background: %1; border-top: 1px solid #E8E8E8; }")
                              .arg(currentTheme().cardColor.name()));
    auto* formColumn = new QVBoxLayout(m_form);
    auto* progressRow = new QHBoxLayout;
    m_progressLabel->setMinimumWidth(48);
    m_slider->setRange(0, 100 / kFollowStep);
    m_slider->setPageStep(1);
    m_slider->setStyleSheet(QStringLiteral("QSlider::sub-page:horizontal { background: #257CFF; }"));
    // Position 8 means 40. With a floor of 37, position 7 means 35 and is refused, and
    // showProgress then moves the handle back to the position of the chosen progress.
    connect(m_slider, &QSlider::valueChanged, this, [this](int step) {
        if (!m_controller->moveProgress(step * kFollowStep))
            showProgress(); // below the floor: the slider stays where it was
    });
    progressRow->addWidget(m_progressLabel);
    progressRow->addWidget(m_slider, 1);
    formColumn->addLayout(progressRow);
    auto* inputRow = new QHBoxLayout;
    m_desc->setObjectName(QStringLiteral("followDesc"));
    m_desc->setPlaceholderText(QStringLiteral("请输入描述"));
    m_desc->setFixedHeight(44);
    connect(m_desc, &QLineEdit::textChanged, this, [this](const QString& text) { m_controller->desc = text; });
    m_submit->setObjectName(QStringLiteral("followSubmit"));
    m_submit->setFixedHeight(44);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border: none; "
                                           "border-radius: 6px; padding: 0 18px; }"));
    // The result is not needed here: after a successful send the controller's update leads to
    // rebuild, which empties the box and shows the reloaded records.
    connect(m_submit, &QPushButton::clicked, this, [this] {
        m_desc->clearFocus();
        m_controller->addFollow();
    });
    inputRow->addWidget(m_desc, 1);
    inputRow->addWidget(m_submit);
    formColumn->addLayout(inputRow);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    column->addWidget(title);
    column->addWidget(scroll, 1);
    column->addWidget(m_form);

    m_controller->watch(this, [this] { rebuild(); });
    // Watched on its own id so that dragging the slider refreshes the label and handle without
    // making every entry of the time line anew.
    m_controller->watch(this, ProjectFollowController::kProgressId, [this] { showProgress(); });
    rebuild();
}

void ProjectFollowPage::showProgress()
{
    m_progressLabel->setText(followProgressLabel(m_controller->progress));
    // Without the blocker, setValue would report the rounded position as a user's move: a progress
    // of 37 would come back through moveProgress as 40 merely by being shown.
    const QSignalBlocker quiet(m_slider);
    // Rounds up to a position: 37 / 5 is 7.4 and gives 8, while 35 gives exactly 7. Rounding down
    // would put the handle at 35, below a floor of 37. The 1e-9 absorbs floating-point noise that
    // could lift an exact multiple to the next position.
    m_slider->setValue(int(std::ceil(m_controller->progress / kFollowStep - 1e-9)));
}

void ProjectFollowPage::rebuild()
{
    m_form->setVisible(m_controller->showEdit);
    // Compared first because setText moves the cursor to the end even when the text is equal,
    // which would disturb typing.
    if (m_desc->text() != m_controller->desc)
        m_desc->setText(m_controller->desc);
    showProgress();
    for (QWidget* entry : std::as_const(m_entries)) {
        m_timeline->removeWidget(entry);
        // Hidden at once, since deleteLater leaves the old entry alive until the event loop runs
        // again.
        entry->hide();
        entry->deleteLater();
    }
    m_entries.clear();
    const auto& records = m_controller->records;
    for (size_t i = 0; i < records.size(); ++i) {
        QWidget* entry = followEntry(records[i], i == 0, i + 1 == records.size());
        // Inserting before the stretch keeps the records' order; with one record both flags are
        // true.
        m_timeline->insertWidget(m_timeline->count() - 1, entry);
        m_entries.append(entry);
    }
}
