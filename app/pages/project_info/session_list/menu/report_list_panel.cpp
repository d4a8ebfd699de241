#include "pages/project_info/session_list/menu/report_list_panel.h"

#include "framework/plain_label.h"
#include "framework/router.h"
#include "pages/project_info/session_list/menu/menu_palette.h"
#include "pages/project_info/session_list/menu/report_actions.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMouseEvent>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

constexpr int kReportCardGap = 10;

// A card that opens its report on a tap outside its buttons.
class ReportCardFrame : public QWidget {
public:
    ReportCardFrame(std::function<void()> tap, QWidget* parent)
        : QWidget(parent)
        , m_tap(std::move(tap))
    {
        setCursor(Qt::PointingHandCursor);
        setAttribute(Qt::WA_StyledBackground);
    }

protected:
    void mouseReleaseEvent(QMouseEvent* event) override
    {
        if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_tap)
            m_tap();
    }

private:
    std::function<void()> m_tap;
};

QPushButton* reportIconButton(const QString& glyph, const QString& name, QWidget* parent)
{
    auto* button = new QPushButton(glyph, parent);
    button->setObjectName(name);
    button->setFlat(true);
    button->setFixedSize(24, 24);
    button->setCursor(Qt::PointingHandCursor);
    return button;
}

} // namespace

QSize ReportListPanel::cardSize(Variant variant)
{
    return variant == Variant::Left ? QSize(224, 150) : QSize(135, 150);
}

ReportListPanel::ReportListPanel(
    Variant variant, const Json& rows, ReportListActions actions, int width, QWidget* parent)
    : QWidget(parent)
    , m_variant(variant)
    , m_actions(std::move(actions))
{
    setObjectName(QStringLiteral("reportListPanel"));
    auto* grid = new QGridLayout(this);
    grid->setContentsMargins(kReportCardGap, kReportCardGap, kReportCardGap, kReportCardGap);
    grid->setSpacing(kReportCardGap);
    const int columns = std::max(1, (width - kReportCardGap) / (cardSize(variant).width() + kReportCardGap));
    int n = 0;
    const auto place = [&](QWidget* card) {
        grid->addWidget(card, n / columns, n % columns, Qt::AlignLeft | Qt::AlignTop);
        ++n;
    };
    if (rows.is_array())
        for (const auto& row : rows)
            if (row.is_object())
                place(reportCard(row));
    place(createCard());
    grid->setRowStretch(n / columns + 1, 1);
    grid->setColumnStretch(columns, 1);
}

QWidget* ReportListPanel::reportCard(const Json& row)
{
    const MenuPalette palette = MenuPalette::current();
    auto* card = new ReportCardFrame([this, row] { m_actions.open(row); }, this);
    card->setObjectName(QStringLiteral("reportCard"));
    card->setFixedSize(cardSize(m_variant));
    card->setStyleSheet(QStringLiteral("#reportCard { background: %1; border: 1px solid %2; border-radius: 8px; }"
                                       "QLabel { color: %3; } #reportTime { color: %4; font-size: 12px; }")
                            .arg(palette.card, palette.divider, palette.primaryText, palette.secondaryText));
    auto* column = new QVBoxLayout(card);
    auto* titleRow = new QHBoxLayout;
    const QString title = report_actions::field(row, "title");
    auto* titleLabel = plainLabel(title, card);
    titleLabel->setObjectName(QStringLiteral("reportTitle"));
    titleLabel->setWordWrap(true);
    titleLabel->setMaximumHeight(titleLabel->fontMetrics().lineSpacing() * 2 + 2);
    titleLabel->setToolTip(plainToolTip(title));
    titleLabel->setStyleSheet(QStringLiteral("font-weight: bold;"));
    titleRow->addWidget(titleLabel, 1, Qt::AlignTop);
    const bool owner = report_actions::ownedByMe(row);
    if (owner && m_variant == Variant::Left && m_actions.rename) {
        auto* pencil = reportIconButton(QStringLiteral("✎"), QStringLiteral("reportEdit"), card);
        connect(pencil, &QPushButton::clicked, this, [this, row] { editTitle(row); });
        titleRow->addWidget(pencil, 0, Qt::AlignTop);
    }
    if (owner) {
        auto* bin = reportIconButton(QStringLiteral("🗑"), QStringLiteral("reportDelete"), card);
        connect(bin, &QPushButton::clicked, this, [this, row] { confirmDelete(row); });
        titleRow->addWidget(bin, 0, Qt::AlignTop);
    }
    column->addLayout(titleRow);
    auto* time
        = plainLabel(report_actions::field(row, m_variant == Variant::Left ? "created_at" : "create_time"), card);
    time->setObjectName(QStringLiteral("reportTime"));
    column->addWidget(time);
    column->addStretch();
    if (owner) {
        const bool on = row.value("status", Json()) == 2;
        const QString colour = on ? QStringLiteral("#10B981") : palette.secondaryText;
        auto* box = new QCheckBox(QStringLiteral("协作 ⓘ"), card);
        box->setObjectName(QStringLiteral("reportShare"));
        box->setChecked(on);
        box->setToolTip(QStringLiteral("开启后成员都可以编辑。"));
        box->setStyleSheet(
            QStringLiteral("QCheckBox { color: %1; border: 1px solid %1; border-radius: 4px; padding: 2px 6px; }")
                .arg(colour));
        // A tap switches on the server; the reloaded rows show the new state.
        connect(box, &QCheckBox::clicked, this, [this, row, box] {
            box->setChecked(!box->isChecked());
            m_actions.share(row);
        });
        column->addWidget(box, 0, Qt::AlignLeft);
    }
    return card;
}

QWidget* ReportListPanel::createCard()
{
    const MenuPalette palette = MenuPalette::current();
    auto* card = new ReportCardFrame([this] { m_actions.create(); }, this);
    card->setObjectName(QStringLiteral("reportCreate"));
    card->setFixedSize(cardSize(m_variant));
    card->setStyleSheet(QStringLiteral("#reportCreate { background: %1; border: 1px dashed %2; border-radius: 8px; }"
                                       "QLabel { color: %3; }")
                            .arg(palette.card, palette.divider, palette.secondaryText));
    auto* column = new QVBoxLayout(card);
    column->addStretch();
    auto* plus = new PlainLabel(QStringLiteral("+"), card);
    plus->setStyleSheet(QStringLiteral("font-size: 28px;"));
    column->addWidget(plus, 0, Qt::AlignHCenter);
    column->addWidget(
        plainLabel(m_variant == Variant::Left ? QStringLiteral("创建文件") : QStringLiteral("新建文件"), card), 0,
        Qt::AlignHCenter);
    column->addStretch();
    return card;
}

void ReportListPanel::confirmDelete(const Json& row)
{
    auto remove = m_actions.remove;
    Router::instance().dialog(
        [remove, row] {
            return showConfirm({.title = QStringLiteral("提示"),
                .content = QStringLiteral("确定要删除该文件？"),
                .onCancel = [] { Router::instance().back(); },
                .onConfirm =
                    [remove, row] {
                        [](auto remove, Json row) -> QCoro::Task<void> {
                            const QString name = QStringLiteral("deleteReport");
                            if (co_await remove(std::move(row)) && Router::instance().stack().endsWith(name))
                                Router::instance().back();
                        }(remove, row);
                    }});
        },
        {.name = QStringLiteral("deleteReport"), .barrierDismissible = false});
}

void ReportListPanel::editTitle(const Json& row)
{
    auto rename = m_actions.rename;
    Router::instance().dialog(
        [rename, row] {
            auto* content = new QWidget;
            content->setObjectName(QStringLiteral("reportTitleDialog"));
            content->setMinimumWidth(400);
            auto* column = new QVBoxLayout(content);
            auto* heading = new PlainLabel(QStringLiteral("编辑文件名称"), content);
            heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold;"));
            column->addWidget(heading);
            auto* field = new QLineEdit(report_actions::field(row, "title"), content);
            field->setObjectName(QStringLiteral("reportTitleField"));
            field->setPlaceholderText(QStringLiteral("请输入节点名称"));
            column->addWidget(field);
            auto* submit = new QPushButton(QStringLiteral("提交"), content);
            submit->setObjectName(QStringLiteral("reportTitleSubmit"));
            column->addWidget(submit, 0, Qt::AlignRight);
            QObject::connect(submit, &QPushButton::clicked, content, [rename, row, field] {
                [](auto rename, Json row, QString title) -> QCoro::Task<void> {
                    const QString name = QStringLiteral("editReportTitle");
                    if (co_await rename(std::move(row), std::move(title)) && Router::instance().stack().endsWith(name))
                        Router::instance().back();
                }(rename, row, field->text());
            });
            return content;
        },
        {.name = QStringLiteral("editReportTitle")});
}
