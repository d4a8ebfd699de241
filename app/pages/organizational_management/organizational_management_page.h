// The organisation page ("/organizational_management"): the invite box, the department tree
// with the administrator's controls, and the senior posts with their editable name and level.
// Works on the route's OrganizationalManagementLogic; owned by the router.
#pragma once

#include <QWidget>

class OrganizationalManagementLogic;
class QLabel;
class QPushButton;
class QVBoxLayout;
struct TreeNode;

class OrganizationalManagementPage : public QWidget {
    Q_OBJECT
public:
    explicit OrganizationalManagementPage(QWidget* parent = nullptr);

    OrganizationalManagementLogic* logic() const { return m_logic; }
    QLabel* organisationLabel() const { return m_name; }
    QLabel* inviteLabel() const { return m_invite; }
    QPushButton* copyButton() const { return m_copy; }
    QPushButton* addDepartmentButton() const { return m_addDepartment; }
    QPushButton* addExecutiveButton() const { return m_addExecutive; }
    // The rows of the tree as shown, top to bottom (hidden children are not there).
    QWidget* treeBox() const { return m_tree; }
    QWidget* postsBox() const { return m_posts; }

private:
    void refreshOrganisation();
    void refreshTree();
    void refreshPosts();
    void _buildDepartmentTree(const std::vector<std::unique_ptr<TreeNode>>& nodes, int level);
    QWidget* _buildDepartmentItem(TreeNode* node, int level);
    QWidget* _buildExecutiveItem(const QString& id);

    OrganizationalManagementLogic* m_logic;
    QLabel* m_name;
    QLabel* m_invite;
    QPushButton* m_copy;
    QWidget* m_tree;
    QVBoxLayout* m_treeRows;
    QLabel* m_treeLoading;
    QPushButton* m_addDepartment;
    QWidget* m_posts;
    QVBoxLayout* m_postRows;
    QLabel* m_postsLoading;
    QPushButton* m_addExecutive;
    QStringList m_postIds; // the rows shown, by post id
};
