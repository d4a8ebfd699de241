/*
 * Shows the form in which a user asks for writing points or edits them, and the text that streams
 * in while points are being generated. Input handlers store what was entered in pointForm, bus
 * messages change isAnswering, m_awaitingEnd and content, and refresh() redraws the buttons, the
 * visible page and the streamed text from that state. A change to one of those fields shows only
 * after refresh() has run. build() has to come first, as refresh() uses the widgets it creates.
 * Results leave through the onGenerate and onSave callbacks, and closing is only requested by a
 * signal.
 */
#include "components/file_write/writing_essentials/writing_essentials.h"

#include "components/common/edit_line_height.h"
#include "components/common/stacking_row.h"
#include "components/file_write/chat/components/kg_com/kg_com_palette.h"
#include "components/file_write/chat/components/kg_com/kg_file_model.h"
#include "components/line_icons/line_icons.h"
#include "framework/frame.h"
#include "framework/overlay.h"
#include "framework/plain_label.h"
#include "services/project_material_api.h"
#include "utils/dialogs/dialog_body.h"
#include "utils/event_bus.h"
#include "utils/json_fields.h"

#include <QButtonGroup>
#include <QComboBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPropertyAnimation>
#include <QPushButton>
#include <QRadioButton>
#include <QRegularExpressionValidator>
#include <QScrollArea>
#include <QScrollBar>
#include <QStackedWidget>
#include <QToolButton>
#include <QVBoxLayout>

namespace {

constexpr int kEssentialsWidth = 800;
constexpr int kEssentialsHeight = 600;
constexpr int kLeastFieldWidth = 160;
// Large enough for page 1 to hold the whole expert list, so getExperts() needs no second request.
constexpr long long kAllExpertsPageSize = 999999999;
// Also serves as a marker: while content equals it, onBus() knows that no piece of text has
// arrived yet.
const QString kThinking = QStringLiteral("思考中...");

} // namespace

// The mode is copied out of the params before build(), because build() and heading() branch on it.
// The params' text is used only outside mode 1, where m_points exists.
WritingEssentials::WritingEssentials(Params params, QWidget* parent)
    : QWidget(parent)
    , m_params(std::move(params))
{
    setObjectName(QStringLiteral("writingEssentials"));
    pageType = m_params.pageType;
    build();
    if (!m_params.text.isEmpty() && m_points)
        m_points->setPlainText(m_params.text);
    // Not awaited: the form appears at once and the combo box is filled when the answer comes. In
    // edit mode there is no combo box and only experts is filled.
    getExperts();
    // Absent fields become empty strings, and an empty name matches none of the branches in
    // onBus(), so such a message is ignored.
    m_eventBusExample = eventBus().on(this,
        [this](const BusModel& message) { onBus(message.name.value_or(QString()), message.data.value_or(QString())); });
    refresh();
}

WritingEssentials::~WritingEssentials()
{
    // The callback uses this object, so the subscription ends before the members it touches are
    // destroyed.
    m_eventBusExample.cancel();
}

QSize WritingEssentials::sizeHint() const
{
    return {kEssentialsWidth, kEssentialsHeight};
}

QString WritingEssentials::heading() const
{
    if (pageType == 1)
        return QStringLiteral("生成整文写作要点");
    return QStringLiteral("编辑“") + m_params.title + QStringLiteral("”写作要点");
}

// Puts a field under its label and a smaller hint. The field may come without a parent: the new
// item becomes its parent and deletes it. The hint's colour is written into the style sheet here,
// so it is the one of the palette at build time.
QWidget* WritingEssentials::formItem(QWidget* field, const QString& label, const QString& sign)
{
    const KgComPalette palette = KgComPalette::current();
    auto* item = new QWidget(this);
    auto* column = new QVBoxLayout(item);
    column->setContentsMargins(0, 0, 0, 20);
    column->setSpacing(10);
    auto* labels = new QHBoxLayout;
    labels->setSpacing(4);
    auto* name = plainLabel(label, item);
    name->setStyleSheet(QStringLiteral("font-size:16px;"));
    labels->addWidget(name);
    auto* hint = plainLabel(sign, item);
    hint->setStyleSheet(QStringLiteral("font-size:12px;color:%1;").arg(palette.secondary.name()));
    labels->addWidget(hint);
    labels->addStretch(1);
    column->addLayout(labels);
    field->setParent(item);
    column->addWidget(field);
    return item;
}

// Creates either the generate fields or the points editor, so the members of the other mode stay
// null, and code shared by both modes has to test them before use. Header, stream page and footer
// are common to both.
void WritingEssentials::build()
{
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(24, 20, 24, 20);
    auto* top = new QHBoxLayout;
    auto* title = plainLabel(heading(), this);
    title->setObjectName(QStringLiteral("essentialsHeading"));
    title->setStyleSheet(QStringLiteral("font-size:20px;"));
    top->addWidget(title, 1);
    m_close = new QPushButton(LineIcons::icon(LineIcons::Kind::Close, QColor(0x8E, 0x9A, 0xB0), 18), QString(), this);
    m_close->setObjectName(QStringLiteral("essentialsClose"));
    m_close->setFlat(true);
    connect(m_close, &QPushButton::clicked, this, &WritingEssentials::closeRequested);
    top->addWidget(m_close);
    column->addLayout(top);
    column->addSpacing(16);

    m_body = new QStackedWidget(this);
    auto* fields = new QWidget(m_body);
    auto* fieldColumn = new QVBoxLayout(fields);
    fieldColumn->setContentsMargins(0, 0, 0, 0);
    if (pageType == 1) {
        m_expert = new QComboBox;
        m_expert->setObjectName(QStringLiteral("essentialsExpert"));
        m_expert->setPlaceholderText(QStringLiteral("选择专家"));
        // Qt emits activated only for a choice by the user, so refilling the box in getExperts()
        // does not call expertChange().
        connect(m_expert, &QComboBox::activated, this,
            [this](int index) { expertChange(m_expert->itemData(index).toString()); });
        fieldColumn->addWidget(formItem(m_expert, QStringLiteral("选择写作专家")));

        auto* counts = new QWidget;
        auto* countColumn = new QVBoxLayout(counts);
        countColumn->setContentsMargins(0, 0, 0, 0);
        // Qt's built-in exclusivity covers only radio buttons with the same parent, and m_ownCount
        // goes into the stacking row. The group keeps the two exclusive wherever they sit.
        auto* group = new QButtonGroup(counts);
        m_ownCount = new QRadioButton(QStringLiteral("指定字数"), counts);
        m_ownCount->setObjectName(QStringLiteral("essentialsOwnCount"));
        auto* field = new QWidget(counts);
        auto* fieldRow = new QHBoxLayout(field);
        fieldRow->setContentsMargins(0, 0, 0, 0);
        m_wordCount = new QLineEdit(QStringLiteral("5"), field);
        m_wordCount->setObjectName(QStringLiteral("essentialsWordCount"));
        m_wordCount->setFixedWidth(kLeastFieldWidth);
        m_wordCount->setAlignment(Qt::AlignCenter);
        m_wordCount->setPlaceholderText(QStringLiteral("请输入正整数"));
        // Digits only, so no sign or decimal point can be typed. An empty field passes too, which
        // lets the user clear it and start over.
        m_wordCount->setValidator(
            new QRegularExpressionValidator(QRegularExpression(QStringLiteral("[0-9]*")), m_wordCount));
        connect(m_wordCount, &QLineEdit::textEdited, this, [this](const QString& text) {
            // One leading zero goes per edit: typing 5 after 0 gives "05", which becomes "5",
            // while a lone "0" stays. setText() does not emit textEdited, so this handler does not
            // call itself.
            if (text.size() >= 2 && text.startsWith(QLatin1Char('0'))) {
                m_wordCount->setText(text.mid(1));
                m_wordCount->setCursorPosition(int(m_wordCount->text().size()));
            }
            // Read back from the field, as the argument still has the zero that was just removed.
            numChange(m_wordCount->text());
        });
        fieldRow->addWidget(m_wordCount);
        fieldRow->addWidget(new PlainLabel(QStringLiteral("万字"), field));
        fieldRow->addStretch(1);
        // Too narrow for the choice and its field side by side, the field goes below it.
        auto* ownRow = new StackingRow(m_ownCount->sizeHint().width() + 6 + field->minimumSizeHint().width(), counts);
        // The same 6 as in the width limit above; if only one is changed, the row stacks at the
        // wrong width.
        ownRow->rowLayout()->setSpacing(6);
        ownRow->rowLayout()->addWidget(m_ownCount);
        ownRow->rowLayout()->addWidget(field, 1);
        countColumn->addWidget(ownRow);
        m_aiCount = new QRadioButton(QStringLiteral("由AI根据文章标题和性质设置合理的总字数"), counts);
        m_aiCount->setObjectName(QStringLiteral("essentialsAiCount"));
        countColumn->addWidget(m_aiCount);
        // The ids go into pointForm as numType, "1" for the typed number and "2" for the AI's
        // choice. refresh() compares with "1" and the header's default is "2", so all three must
        // change together.
        group->addButton(m_ownCount, 1);
        group->addButton(m_aiCount, 2);
        m_aiCount->setChecked(true);
        connect(group, &QButtonGroup::idClicked, this, [this](int id) {
            pointForm["numType"] = std::to_string(id);
            refresh();
        });
        fieldColumn->addWidget(formItem(counts, QStringLiteral("文章总字数")));

        m_requirements = new QPlainTextEdit;
        m_requirements->setObjectName(QStringLiteral("essentialsRequirements"));
        m_requirements->setPlaceholderText(QStringLiteral("请输入特别需要注意的写作风格、重点内容、避免事项等"));
        m_requirements->setFixedHeight(editLinesHeight(m_requirements->font(), 4) + 14);
        connect(m_requirements, &QPlainTextEdit::textChanged, this,
            [this] { requirementsChange(m_requirements->toPlainText()); });
        fieldColumn->addWidget(formItem(m_requirements, QStringLiteral("写作要求"), QStringLiteral("（选填）")));
    } else {
        m_points = new QPlainTextEdit;
        m_points->setObjectName(QStringLiteral("essentialsPoints"));
        m_points->setPlaceholderText(QStringLiteral("请输入写作要点"));
        m_points->setMinimumHeight(editLinesHeight(m_points->font(), 10) + 14);
        m_points->setMaximumHeight(editLinesHeight(m_points->font(), 15) + 14);
        fieldColumn->addWidget(formItem(m_points, QStringLiteral("写作要点")));
    }
    fieldColumn->addStretch(1);
    // This is page 0 of the stack and the stream area added below is page 1. refresh() selects
    // them by number, so the order of the two addWidget() calls matters.
    m_body->addWidget(new DialogBody(fields)); // scrolls when the window caps the dialog

    m_streamArea = new QScrollArea(m_body);
    m_streamArea->setObjectName(QStringLiteral("essentialsStream"));
    m_streamArea->setWidgetResizable(true);
    m_streamed = new PlainLabel;
    m_streamed->setObjectName(QStringLiteral("essentialsStreamed"));
    m_streamed->setWordWrap(true);
    // Generated text may contain characters that look like markup; as plain text they are shown
    // literally.
    m_streamed->setTextFormat(Qt::PlainText);
    m_streamed->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    m_streamed->setStyleSheet(QStringLiteral("font-size:14px;padding:10px;"));
    m_streamArea->setWidget(m_streamed);
    // Qt emits actionTriggered for the user's own moves of the bar and not for setValue(), so the
    // animation below does not count as scrolling. Once set, userScrolled stops the following
    // until the next "start_write_point".
    connect(m_streamArea->verticalScrollBar(), &QScrollBar::actionTriggered, this, [this] {
        userScrolled = true;
        m_scrolling->stop();
    });
    m_scrolling = new QPropertyAnimation(m_streamArea->verticalScrollBar(), "value", this);
    m_scrolling->setDuration(kScrollMs);
    m_scrolling->setEasingCurve(QEasingCurve::OutCubic);
    m_body->addWidget(m_streamArea);
    column->addWidget(m_body, 1);

    auto* footer = new QHBoxLayout;
    footer->addStretch(1);
    m_cancel = new QPushButton(QStringLiteral("取消"), this);
    m_cancel->setObjectName(QStringLiteral("essentialsCancel"));
    m_cancel->setFixedHeight(36);
    connect(m_cancel, &QPushButton::clicked, this, &WritingEssentials::closeRequested);
    footer->addWidget(m_cancel);
    footer->addSpacing(20);
    m_action = new QPushButton(this);
    m_action->setObjectName(QStringLiteral("essentialsAction"));
    m_action->setFixedHeight(36);
    m_action->setStyleSheet(QStringLiteral("background:#257CFF;color:white;border-radius:6px;padding:0 18px;"));
    connect(m_action, &QPushButton::clicked, this, &WritingEssentials::onAction);
    footer->addWidget(m_action);
    column->addLayout(footer);
}

// The action is blocked from the press until "end_write_point", but the form is hidden and closing
// disabled only while isAnswering. After an "end" or "error" event the form is therefore back and
// can be closed, while the button still shows "…" until that message comes.
void WritingEssentials::refresh()
{
    const bool blocked = isAnswering || m_awaitingEnd;
    m_body->setCurrentIndex(isAnswering ? 1 : 0);
    m_streamed->setText(content);
    m_close->setEnabled(!isAnswering);
    m_cancel->setEnabled(!isAnswering);
    m_action->setEnabled(!blocked);
    // The suffix belongs to the second branch only: a blocked button reads "…", otherwise "生成写作要点"
    // in mode 1 and "保存写作要点" in the other.
    m_action->setText(blocked
            ? QStringLiteral("…")
            : (pageType == 1 ? QStringLiteral("生成") : QStringLiteral("保存")) + QStringLiteral("写作要点"));
    // Checking one button unchecks the other through the group. setChecked() does not emit
    // idClicked, so this does not lead back into refresh().
    if (m_ownCount)
        (pointForm.value("numType", Json()) == "1" ? m_ownCount : m_aiCount)->setChecked(true);
}

// The widget may be gone when the answer comes, so self is tested before any member is touched. A
// caught exception leaves answer an empty object, whose missing code reads as null and not 0. It
// thus ends at the same return as an error code, and experts keeps its earlier content.
QCoro::Task<void> WritingEssentials::getExperts()
{
    QPointer<WritingEssentials> self(this);
    Json answer = Json::object();
    try {
        Json query{{"name", ""}, {"page", 1}, {"page_size", kAllExpertsPageSize}};
        answer = co_await ProjectMaterialAPI::getOutlineExpertsInfo(std::move(query));
    } catch (const std::exception&) {
    }
    if (!self || answer.value("code", Json()) != 0)
        co_return;
    const Json data = answer.value("data", Json());
    const Json list = data.is_object() ? data.value("list", Json::array()) : Json::array();
    experts = Json::array();
    // Taken by copy, as value and label are added to each entry beside the fields it came with.
    for (Json expert : list) {
        if (!expert.is_object())
            continue;
        expert["value"] = kg_file::text(expert, "id").toStdString();
        expert["label"] = kg_file::text(expert, "name").toStdString();
        experts.push_back(expert);
    }
    if (m_expert) {
        m_expert->clear();
        for (const Json& expert : experts)
            m_expert->addItem(kg_file::text(expert, "label"), kg_file::text(expert, "value"));
        // clear() dropped the selection, so an earlier choice is found again by its id. With no
        // choice, or an id that is not in the list, the index is -1 and the placeholder shows.
        m_expert->setCurrentIndex(expertId.isEmpty() ? -1 : m_expert->findData(expertId));
    }
}

// The id is kept twice: expertId lets getExperts() restore the selection, and pointForm carries it
// to onGenerate.
void WritingEssentials::expertChange(const QString& id)
{
    expertId = id;
    pointForm["expert_id"] = id.toStdString();
    refresh();
}

// Needs no refresh(), since nothing drawn there depends on the number. An edit stores text, so num
// is a string from then on, where the untouched default is the number 5; an emptied field stores
// an empty string.
void WritingEssentials::numChange(const QString& text)
{
    pointForm["num"] = text.toStdString();
}

void WritingEssentials::requirementsChange(const QString& text)
{
    pointForm["requirements"] = text.toStdString();
}

void WritingEssentials::onAction()
{
    if (pageType == 1) {
        // Blocked before the callback runs, so a second press cannot start another run. If
        // onGenerate publishes bus messages within the call, the flag they clear is not set again
        // afterwards.
        m_awaitingEnd = true;
        refresh();
        if (m_params.onGenerate)
            m_params.onGenerate(pointForm);
        return;
    }
    const QString points = m_points ? m_points->toPlainText() : QString();
    // Only the test trims; onSave gets the text with its spaces and line breaks as typed. Blanks
    // alone, such as two spaces and a newline, are refused.
    if (points.trimmed().isEmpty()) {
        Overlay::instance().showToast(QStringLiteral("请输入写作要点"));
        return;
    }
    if (m_params.onSave)
        m_params.onSave(points);
}

// Follows one generation: the start message resets text and scrolling, the "ing_write_point"
// messages carry JSON events, and the end message alone clears m_awaitingEnd. State is changed
// before each refresh(), which draws from it.
void WritingEssentials::onBus(const QString& name, const QString& data)
{
    if (name == QLatin1String("start_write_point")) {
        userScrolled = false;
        isAnswering = true;
        content = kThinking;
        refresh();
    } else if (name == QLatin1String("end_write_point")) {
        isAnswering = false;
        m_awaitingEnd = false;
        refresh();
    } else if (name == QLatin1String("ing_write_point")) {
        const auto event = tryParseOutsideJson(data.toStdString());
        // Data that is not a JSON object is dropped, and the text shown so far stays.
        if (!event || !event->is_object())
            return;
        const QString kind = kg_file::text(*event, "event");
        const Json payload = event->value("data", Json());
        if (kind == QLatin1String("message")) {
            // The first piece replaces the placeholder and later ones are appended: with "ab" and
            // "cd" the content goes from "思考中..." to "ab" and then to "abcd".
            if (content == kThinking)
                content.clear();
            content += kg_file::text(payload, "content");
            refresh();
            scrollToBottom();
        } else if (kind == QLatin1String("end")) {
            // Replaces the collected pieces instead of adding to them, so this event has to carry
            // the whole text.
            content = kg_file::text(payload, "content");
            isAnswering = false;
            refresh();
            scrollToBottom();
            Overlay::instance().showToast(QStringLiteral("生成要点完成"));
        } else if (kind == QLatin1String("error")) {
            // The error's data may be a bare string or an object with the message under "content".
            Overlay::instance().showError(payload.is_string() ? QString::fromStdString(payload.get<std::string>())
                                                              : kg_file::text(payload, "content"));
            isAnswering = false;
            refresh();
        }
    }
}

void WritingEssentials::scrollToBottom()
{
    if (userScrolled || !m_streamArea->isVisible())
        return;
    // To the end once the new text is laid out, in 300 ms easing out; a piece arriving meanwhile
    // starts it anew.
    framework::runAfterNextFrame(this, [this] {
        QScrollBar* bar = m_streamArea->verticalScrollBar();
        // Asked again, as the user may have scrolled during the wait for the frame.
        if (userScrolled)
            return;
        m_scrolling->stop();
        // Starts from the current position, so a restart goes on without a jump: stopped at 120
        // while the end moves from 200 to 260, it runs from 120 to 260.
        m_scrolling->setStartValue(bar->value());
        m_scrolling->setEndValue(bar->maximum());
        m_scrolling->start();
    });
}
