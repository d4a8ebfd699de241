/*
 * Builds the profile form over the route's AccountSetLogic and keeps the two in step. User edits
 * go straight into the logic's fields; when the logic reports an update, refresh writes its fields
 * back into the widgets. That return path must not look like a user edit, so the connections use
 * signals of user actions or refresh blocks the signal. The post picker is a dialog that answers
 * with list positions, which pickPosts turns back into posts for selectPosts. The logic must be
 * registered before the page is built, and the first frame is held until its first loads have
 * ended.
 */
#include "pages/account_set/account_set_page.h"

#include "common/theme/dark_theme_provider.h"
#include "common/theme/theme_follower.h"
#include "components/circle_avatar/circle_avatar.h"
#include "components/common/edit_line_height.h"
#include "components/common/tap_area.h"
#include "framework/first_frame.h"
#include "framework/plain_label.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "pages/account_set/account_set_logic.h"
#include "pages/app_main/app_main_controller.h"
#include "pages/project_list/back_title_bar.h"
#include "pages/ucenter/dialog_buttons.h"
#include "pages/ucenter/ucenter_controller.h"
#include "utils/dialogs/confirm_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QScrollArea>
#include <QSignalBlocker>
#include <QVBoxLayout>

namespace {

QLabel* accountLabel(const QString& text)
{
    auto* label = plainLabel(text);
    label->setObjectName(QStringLiteral("accountLabel"));
    return label;
}

// The post picker: one box per post, ticked as `chosen`; "确认" answers the ticked posts.
ConfirmDialog* postPicker(const QList<AccountSetLogic::Post>& all, const QList<AccountSetLogic::Post>& chosen)
{
    auto* content = new QWidget;
    content->setObjectName(QStringLiteral("postPicker"));
    auto* column = new QVBoxLayout(content);
    auto* heading = new PlainLabel(QStringLiteral("个人岗位"));
    heading->setStyleSheet(QStringLiteral("font-size: 18px; font-weight: bold; color: %1;")
                               .arg(currentTheme().colorScheme.onSurface.name()));
    QList<QCheckBox*> boxes;
    for (const AccountSetLogic::Post& post : all) {
        auto* box = new QCheckBox(post.name);
        // contains compares id and name, so a chosen post that has since been renamed shows
        // unticked.
        box->setChecked(chosen.contains(post));
        boxes.append(box);
        column->addWidget(box);
    }
    const DialogButtons buttons = dialogButtonRow(QStringLiteral("确认"), 16);
    buttons.confirm->setObjectName(QStringLiteral("postPickerConfirm"));
    // Goes back without a value; pickPosts sees an invalid answer and keeps the selection.
    QObject::connect(buttons.cancel, &QPushButton::clicked, content, [] { Router::instance().back(); });
    // Answers positions in `all`, so ticking the first and third box gives [0, 2]. With no box
    // ticked the answer is an empty but valid list, which clears the selection.
    QObject::connect(buttons.confirm, &QPushButton::clicked, content, [boxes] {
        QVariantList picked;
        for (int index = 0; index < boxes.size(); ++index)
            if (boxes[index]->isChecked())
                picked.append(index);
        Router::instance().back(picked);
    });
    return showConfirm({.titleWidget = heading,
        .contentWidget = content,
        .footerWidget = buttons.row,
        .noCancel = true,
        .noConfirm = true});
}

QCoro::Task<void> pickPosts(QPointer<AccountSetLogic> logic)
{
    // The shared list may be replaced by a load while the dialog is open; the positions answered
    // refer to this copy.
    const QList<AccountSetLogic::Post> all = AccountSetLogic::posts;
    const QList<AccountSetLogic::Post> chosen = logic->selectedPosts;
    const DialogOptions pickerDialog{.name = QStringLiteral("post_picker"), .width = 400};
    // Named before the co_await: g++ 12 destroys the captures of a lambda that is a temporary of
    // the awaited expression twice.
    const auto picker = [all, chosen] { return postPicker(all, chosen); };
    const QVariant answer = co_await Router::instance().dialog(picker, pickerDialog);
    // The logic may be gone when the dialog closes, and a cancelled dialog has no valid answer.
    if (!logic || !answer.isValid())
        co_return;
    QList<AccountSetLogic::Post> picked;
    for (const QVariant& index : answer.toList())
        picked.append(all.value(index.toInt()));
    logic->selectPosts(picked);
}

} // namespace

AccountSetPage::AccountSetPage(QWidget* parent)
    : QWidget(parent)
    , m_logic(Registry::instance().find<AccountSetLogic>())
    , m_title(new BackTitleBar(QStringLiteral("个人信息")))
    , m_avatar(new CircleAvatar(88))
    , m_name(new QLineEdit)
    , m_department(new QComboBox)
    , m_postsButton(new QPushButton(QStringLiteral("请选择岗位")))
    , m_posts(plainLabel())
    , m_remark(new QPlainTextEdit)
    , m_save(new QPushButton(QStringLiteral("保存更改")))
{
    setObjectName(QStringLiteral("accountPage"));
    setAttribute(Qt::WA_StyledBackground);
    // Asks only controllers that are already registered to reload, before leaving the page, so
    // that they pick up a saved name or avatar.
    m_title->setOnBack([] {
        Registry& registry = Registry::instance();
        if (registry.isRegistered<AppMainController>())
            registry.find<AppMainController>()->getUserDetail();
        if (registry.isRegistered<UcenterController>())
            registry.find<UcenterController>()->getUserDetail();
        Router::instance().back();
    });
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->addWidget(m_title);

    auto* form = new QWidget;
    form->setObjectName(QStringLiteral("accountForm"));
    auto* fields = new QVBoxLayout(form);
    fields->setContentsMargins(24, 16, 24, 24);
    fields->setSpacing(10);
    fields->addWidget(accountLabel(QStringLiteral("头像")));
    QPointer<AccountSetLogic> logic = m_logic;
    auto* avatarTap = new TapArea([this, logic] {
        if (logic)
            logic->cropImage(this);
    });
    avatarTap->setFixedSize(m_avatar->size());
    m_avatar->setParent(avatarTap);
    m_avatar->setRing(Qt::white, 3);
    // The avatar lies on top of the tap area and would take the clicks itself; letting mouse
    // events through makes them reach avatarTap.
    m_avatar->setAttribute(Qt::WA_TransparentForMouseEvents);
    fields->addWidget(avatarTap);
    fields->addWidget(accountLabel(QStringLiteral("姓名")));
    m_name->setObjectName(QStringLiteral("accountName"));
    fields->addWidget(m_name);
    fields->addWidget(accountLabel(QStringLiteral("所属部门")));
    m_department->setObjectName(QStringLiteral("accountDepartment"));
    fields->addWidget(m_department);
    fields->addWidget(accountLabel(QStringLiteral("个人岗位")));
    m_postsButton->setObjectName(QStringLiteral("accountPostsButton"));
    m_postsButton->setIcon(QIcon::fromTheme(QStringLiteral("applications-office")));
    m_posts->setObjectName(QStringLiteral("accountPosts"));
    m_posts->setWordWrap(true);
    fields->addWidget(m_postsButton, 0, Qt::AlignLeft);
    fields->addWidget(m_posts);
    fields->addWidget(accountLabel(QStringLiteral("个人擅长")));
    m_remark->setObjectName(QStringLiteral("accountRemark"));
    m_remark->setFixedHeight(editLinesHeight(m_remark->font(), 3) + 20);
    fields->addWidget(m_remark);
    fields->addSpacing(12);
    m_save->setObjectName(QStringLiteral("accountSave"));
    m_save->setFixedHeight(48);
    m_save->setCursor(Qt::PointingHandCursor);
    fields->addWidget(m_save);
    fields->addStretch();
    auto* scroll = new QScrollArea;
    scroll->setFrameShape(QFrame::NoFrame);
    scroll->setWidgetResizable(true);
    scroll->setWidget(form);
    column->addWidget(scroll, 1);

    // textEdited fires for typing only, so the setText in refresh does not come back here.
    connect(m_name, &QLineEdit::textEdited, m_logic, [logic](const QString& text) { logic->name = text; });
    // textChanged also fires when the program sets the text, which is why refresh blocks this
    // widget's signals around setPlainText.
    connect(m_remark, &QPlainTextEdit::textChanged, m_logic, [this] { m_logic->remark = m_remark->toPlainText(); });
    // activated fires for a choice by the user, not for setCurrentIndex. The box is filled in the
    // order of departments, so its index is also the position there.
    connect(m_department, &QComboBox::activated, m_logic,
        [this](int index) { m_logic->deptId = m_logic->departments.value(index).id; });
    connect(m_postsButton, &QPushButton::clicked, m_logic, [logic] { pickPosts(logic); });
    connect(m_save, &QPushButton::clicked, m_logic, [logic] { logic->updateUserInfo(); });
    m_logic->watch(this, [this] { refresh(); });
    // The save button has its own watcher, so the start of an upload changes only the button and
    // leaves the fields alone.
    m_logic->watch(this, AccountSetLogic::kSaveId, [this] { m_save->setEnabled(canSave()); });
    followTheme(this, [this](const ThemeData& theme) {
        setStyleSheet(QStringLiteral("#accountPage, #accountForm { background: %1; } #accountLabel { font-size: "
                                     "15px; font-weight: bold; color: %2; } #accountPosts { color: %2; } "
                                     "#accountSave { color: white; font-size: 17px; background: #257CFF; border: "
                                     "none; border-radius: 8px; } #accountSave:disabled { background: #9BBDF5; }")
                          .arg(theme.colorScheme.background.name(), theme.colorScheme.onSurface.name()));
    });
    // Holds the frame only while data is still missing; the refresh that first sees loaded set
    // releases it.
    if (!m_logic->loaded)
        framework::holdFirstFrame(this);
    refresh();
}

// Saving before the first loads end would send the empty starting fields to the server as the
// profile.
bool AccountSetPage::canSave() const
{
    return m_logic->loaded && !m_logic->uploading;
}

void AccountSetPage::refresh()
{
    // Until the first loads end, the fields say so in their places (no empty form as the answer).
    const bool loaded = m_logic->loaded;
    const QString loading = QStringLiteral("加载中...");
    m_name->setPlaceholderText(loaded ? QStringLiteral("请输入您的姓名") : loading);
    m_remark->setPlaceholderText(loaded ? QStringLiteral("请输入您的专业技能或擅长领域") : loading);
    m_department->setPlaceholderText(loaded ? QString() : loading);
    if (m_logic->avatar.isEmpty())
        m_avatar->setLetter(QString());
    else
        m_avatar->setImage(m_logic->avatar);
    // setText moves the cursor to the end, so an unchanged name is left alone while the user
    // types.
    if (m_name->text() != m_logic->name)
        m_name->setText(m_logic->name);
    if (m_remark->toPlainText() != m_logic->remark) {
        const QSignalBlocker quiet(m_remark);
        m_remark->setPlainText(m_logic->remark);
    }
    // The list is rebuilt on each refresh; the blocker keeps clear and addItem from signalling the
    // passing changes of index.
    const QSignalBlocker quiet(m_department);
    m_department->clear();
    // -1 selects nothing and shows the placeholder. With departments 2 and 5 and a deptId of 5 it
    // becomes 1; an id not in the list leaves it at -1.
    int current = -1;
    for (int index = 0; index < m_logic->departments.size(); ++index) {
        m_department->addItem(m_logic->departments[index].name);
        if (m_logic->departments[index].id == m_logic->deptId)
            current = index;
    }
    m_department->setCurrentIndex(current);
    QStringList names;
    for (const AccountSetLogic::Post& post : m_logic->selectedPosts)
        names.append(post.name);
    m_posts->setText(loaded ? names.join(QStringLiteral("、")) : loading);
    m_save->setEnabled(canSave());
    // The fields above are filled by now, so the first frame shown is the finished form.
    if (loaded)
        framework::releaseFirstFrame(this);
}
