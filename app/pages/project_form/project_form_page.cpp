#include "pages/project_form/project_form_page.h"

#include "common/theme/dark_theme_provider.h"
#include "components/common/rich_label.h"
#include "components/date_dialog/date_dialog.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "pages/project_form/member_picker_sheet.h"
#include "pages/project_form/project_form_controller.h"
#include "pages/project_list/back_title_bar.h"

#include <QDate>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

namespace {

QLabel* rowLabel(const QString& text, bool required)
{
    return richLabel(
        required ? QStringLiteral("<span style='color:#F04141'>*</span>%1") : QStringLiteral("%1"), {text});
}

QString boxStyle(const QString& name, bool missing)
{
    return QStringLiteral("#%1 { background: %2; border-radius: 8px; border: %3; text-align: left; padding: 0 12px; }")
        .arg(name, currentTheme().cardColor.name(),
            missing ? QStringLiteral("1px solid #F04141") : QStringLiteral("1px solid transparent"));
}

// A row box that opens a chooser: its text (or the grey hint) and an arrow.
QString chooserText(const QString& value, const QString& hint)
{
    return (value.isEmpty() ? hint : value) + QStringLiteral("  ›");
}

} // namespace

ProjectFormPage::ProjectFormPage(QWidget* parent)
    : QWidget(parent)
    , m_controller(Registry::instance().find<ProjectFormController>())
    , m_nameBox(new QWidget)
    , m_name(new QLineEdit)
    , m_date(new QPushButton)
    , m_submit(new QPushButton(QStringLiteral("提交")))
{
    if (!m_controller)
        m_controller = Registry::instance().put(std::make_unique<ProjectFormController>());
    setObjectName(QStringLiteral("projectFormPage"));
    setAttribute(Qt::WA_StyledBackground);
    setStyleSheet(
        QStringLiteral("#projectFormPage { background: %1; }").arg(currentTheme().colorScheme.background.name()));

    auto* form = new QWidget;
    form->setMaximumWidth(375);
    auto* rows = new QVBoxLayout(form);
    rows->setSpacing(8);

    rows->addWidget(rowLabel(QStringLiteral("项目名称"), true));
    m_nameBox->setObjectName(QStringLiteral("nameBox"));
    m_nameBox->setFixedHeight(56);
    m_nameBox->setAttribute(Qt::WA_StyledBackground);
    auto* nameRow = new QVBoxLayout(m_nameBox);
    m_name->setPlaceholderText(QStringLiteral("请输入项目名称"));
    m_name->setFrame(false);
    m_name->setStyleSheet(QStringLiteral("background: transparent;"));
    m_name->setText(m_controller->formData.title);
    nameRow->addWidget(m_name);
    rows->addWidget(m_nameBox);
    connect(m_name, &QLineEdit::textEdited, this, [this](const QString& text) {
        m_controller->setTitle(text);
        m_nameBox->setStyleSheet(boxStyle(QStringLiteral("nameBox"), false));
    });

    rows->addWidget(rowLabel(QStringLiteral("截止日期"), true));
    m_date->setObjectName(QStringLiteral("dateBox"));
    m_date->setFixedHeight(56);
    connect(m_date, &QPushButton::clicked, this, &ProjectFormPage::pickDate);
    rows->addWidget(m_date);

    if (!Global::isPersonalAccount) {
        rows->addWidget(rowLabel(QStringLiteral("成员"), false));
        m_members = new QPushButton;
        m_members->setObjectName(QStringLiteral("membersBox"));
        m_members->setFixedHeight(56);
        connect(m_members, &QPushButton::clicked, this, &ProjectFormPage::showMemberPicker);
        rows->addWidget(m_members);
    }
    auto* note = new PlainLabel(QStringLiteral("温馨提示：\n任务分配前往项目详情页进行分配"));
    note->setStyleSheet(QStringLiteral("color: #8E9AB0;"));
    rows->addWidget(note);
    rows->addStretch();
    m_submit->setObjectName(QStringLiteral("submitButton"));
    m_submit->setFixedHeight(56);
    m_submit->setStyleSheet(QStringLiteral("QPushButton { background: #257CFF; color: white; border-radius: 8px; "
                                           "font-size: 16px; font-weight: bold; border: none; }"));
    connect(m_submit, &QPushButton::clicked, m_controller, [this] { m_controller->submitForm(); });
    rows->addSpacing(16);
    rows->addWidget(m_submit);
    rows->addSpacing(16);

    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(new BackTitleBar(QStringLiteral("项目创建")));
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    auto* centre = new QWidget;
    auto* centring = new QHBoxLayout(centre);
    centring->addWidget(form);
    scroll->setWidget(centre);
    column->addWidget(scroll, 1);

    m_controller->watch(this, [this] { rebuild(); });
    rebuild();
}

void ProjectFormPage::rebuild()
{
    const ProjectFormDataModel& form = m_controller->formData;
    const QString placeholder = currentTheme().secondaryTextColor.name();
    m_nameBox->setStyleSheet(boxStyle(QStringLiteral("nameBox"), form.title_is_gl));
    m_date->setText(chooserText(form.endTime, QStringLiteral("请选择截止日期")));
    m_date->setStyleSheet(boxStyle(QStringLiteral("dateBox"), form.endTime_is_gl)
        + QStringLiteral(" #dateBox { color: %1; }")
              .arg(form.endTime.isEmpty() ? placeholder : QStringLiteral("palette(text)")));
    if (m_members) {
        QStringList names;
        for (const FormDataMembersModel& member : form.members)
            names.append(member.user_name);
        m_members->setText(chooserText(names.join(QLatin1Char(';')), QStringLiteral("请选择成员")));
        m_members->setStyleSheet(boxStyle(QStringLiteral("membersBox"), false)
            + QStringLiteral(" #membersBox { color: %1; }")
                  .arg(names.isEmpty() ? placeholder : QStringLiteral("palette(text)")));
    }
    m_submit->setEnabled(!m_controller->isSubmitting());
}

void ProjectFormPage::showMemberPicker()
{
    QPointer<ProjectFormController> controller = m_controller;
    Router::instance().bottomSheet([controller] { return new MemberPickerSheet(controller); },
        {.name = QStringLiteral("member_picker"), .maxHeightRatio = 0.7});
}

void ProjectFormPage::pickDate()
{
    auto choose = [](QPointer<ProjectFormController> controller) -> QCoro::Task<void> {
        const std::optional<QString> picked = co_await date_dialog::pickDate();
        if (controller && picked)
            controller->setEndTime(*picked);
    };
    choose(m_controller);
}

void ProjectFormPage::mousePressEvent(QMouseEvent* event)
{
    if (QWidget* focused = focusWidget())
        focused->clearFocus();
    QWidget::mousePressEvent(event);
}
