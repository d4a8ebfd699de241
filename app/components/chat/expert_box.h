// The answer-source picker of a composer (`ExpertBox`): a 180-pixel field holding the label
// "选择专家" (grey, blue with an expert chosen; small above the chosen name when there is one);
// its menu lists the experts ("无专家" first) with a check on the chosen one, disabled while a
// reply is in progress, and ends with the several-experts row ("多专家", its switch and help).
// It only reports choices; the page's controller acts.
#pragma once

#include "utils/json.h"
#include <QWidget>

class ElidedLabel;
class QLabel;
class QMenu;
class QPushButton;

class ExpertBox : public QWidget {
    Q_OBJECT
public:
    struct State {
        Json expertList = Json::array();
        QString expertId;
        QString pickerText;
        bool openExpert = false;
        bool answering = false;
    };

    explicit ExpertBox(QWidget* parent = nullptr);

    void setState(const State& state);
    // Builds and returns the menu (shown by a tap on the field; tests read it).
    QMenu* buildMenu();

signals:
    void expertChosen(const QString& value);
    void openExpertChanged(bool on);

private:
    State m_state;
    QPushButton* m_field;
    QLabel* m_label;
    ElidedLabel* m_name;
    QLabel* m_arrow;
};
