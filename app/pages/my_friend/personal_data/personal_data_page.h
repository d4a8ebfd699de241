// A friend's profile ("/personal_data", "个人资料"): the avatar and the name; the other rows show
// their labels alone. Registers its PersonalDataLogic; owned by the router.
#pragma once

#include <QWidget>

class CircleAvatar;
class PersonalDataLogic;
class ElidedLabel;

class PersonalDataPage : public QWidget {
    Q_OBJECT
public:
    explicit PersonalDataPage(QWidget* parent = nullptr);

    PersonalDataLogic* logic() const { return m_logic; }
    CircleAvatar* avatar() const { return m_avatar; }
    ElidedLabel* nameValue() const { return m_name; }
    // The rows' labels, top to bottom.
    QStringList labels() const { return m_labels; }

private:
    QWidget* _buildListItem(const QString& label, QWidget* value);
    void refresh();

    PersonalDataLogic* m_logic;
    CircleAvatar* m_avatar;
    ElidedLabel* m_name;
    QStringList m_labels;
};
