// The profile form ("/account_set", "个人信息"): avatar, name, department, posts, speciality and
// "保存更改". Leaving reloads the profile shown by the main window and the user centre. Works on
// the route's AccountSetLogic; owned by the router.
#pragma once

#include <QWidget>

class AccountSetLogic;
class BackTitleBar;
class CircleAvatar;
class QComboBox;
class QLabel;
class QLineEdit;
class QPlainTextEdit;
class QPushButton;

class AccountSetPage : public QWidget {
    Q_OBJECT
public:
    explicit AccountSetPage(QWidget* parent = nullptr);

    AccountSetLogic* logic() const { return m_logic; }
    BackTitleBar* titleBar() const { return m_title; }
    CircleAvatar* avatar() const { return m_avatar; }
    QLineEdit* nameField() const { return m_name; }
    QComboBox* departmentBox() const { return m_department; }
    QPushButton* postsButton() const { return m_postsButton; }
    QLabel* postsLabel() const { return m_posts; }
    QPlainTextEdit* remarkField() const { return m_remark; }
    QPushButton* saveButton() const { return m_save; }

private:
    void refresh();
    bool canSave() const;
    void openPostPicker();

    AccountSetLogic* m_logic;
    BackTitleBar* m_title;
    CircleAvatar* m_avatar;
    QLineEdit* m_name;
    QComboBox* m_department;
    QPushButton* m_postsButton;
    QLabel* m_posts;
    QPlainTextEdit* m_remark;
    QPushButton* m_save;
};
