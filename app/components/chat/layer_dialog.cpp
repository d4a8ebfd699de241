/*
 * Asks for one of three levels in a router dialog and hands the pick to the waiting coroutine. The
 * widget itself only emits signals; chooseLayer() turns them into a router back(), with the level
 * or without a value, and reads the outcome after its co_await.
 */
#include "components/chat/layer_dialog.h"

#include "framework/plain_label.h"
#include "framework/router.h"

#include <QButtonGroup>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

LayerDialog::LayerDialog(QWidget* parent)
    : QWidget(parent)
    , m_options(new QButtonGroup(this))
{
    setObjectName(QStringLiteral("layerDialog"));
    setAutoFillBackground(true);
    auto* column = new QVBoxLayout(this);
    auto* titleRow = new QHBoxLayout;
    titleRow->addWidget(new PlainLabel(QStringLiteral("请选择添加到的层级"), this), 1);
    auto* close = new QPushButton(QStringLiteral("✕"), this);
    close->setFlat(true);
    titleRow->addWidget(close);
    column->addLayout(titleRow);
    const QStringList names{QStringLiteral("核心知识层"), QStringLiteral("专项知识层"), QStringLiteral("支撑知识层")};
    for (int i = 0; i < names.size(); ++i) {
        auto* option = new QRadioButton(names[i], this);
        // Ids start at 1 so that the id is the level itself: the second option, at i = 1, gets 2.
        m_options->addButton(option, i + 1);
        column->addWidget(option);
    }
    m_options->button(1)->setChecked(true);
    auto* confirm = new QPushButton(QStringLiteral("确定"), this);
    column->addWidget(confirm, 0, Qt::AlignRight);
    connect(close, &QPushButton::clicked, this, &LayerDialog::closeRequested);
    connect(confirm, &QPushButton::clicked, this, [this] { emit confirmed(level()); });
}

int LayerDialog::level() const
{
    // checkedId() is -1 when nothing is checked; the range test turns that into level 1.
    const int id = m_options->checkedId();
    return id >= 1 && id <= 3 ? id : 1;
}

namespace layer_dialog {

QCoro::Task<int> chooseLayer()
{
    const QVariant result = co_await Router::instance().dialog([] {
        auto* dialog = new LayerDialog;
        QObject::connect(dialog, &LayerDialog::confirmed, dialog, [](int level) { Router::instance().back(level); });
        QObject::connect(dialog, &LayerDialog::closeRequested, dialog, [] { Router::instance().back(); });
        return dialog;
    });
    // Closing passes no value, and an invalid result becomes 0, which is no option's id.
    co_return result.isValid() ? result.toInt() : 0;
}

} // namespace layer_dialog
