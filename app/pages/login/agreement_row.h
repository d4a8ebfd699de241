// The agreement row of the login card: a check box, "我已阅读并同意", the two document links and
// "和". A tap on the box sets its new value; a tap elsewhere in the row (not on a link) toggles.
// Owned by the login page.
#pragma once

#include <QWidget>
#include <functional>

class QPushButton;

class AgreeCheckBox : public QWidget {
    Q_OBJECT
public:
    explicit AgreeCheckBox(QWidget* parent = nullptr);
    void setChecked(bool checked);
    bool isChecked() const { return m_checked; }

signals:
    void toggled(bool checked);

protected:
    void paintEvent(QPaintEvent* event) override;
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    bool m_checked = false;
};

class AgreementRow : public QWidget {
    Q_OBJECT
public:
    // `onChanged` receives the new value of the tick.
    AgreementRow(std::function<void(bool)> onChanged, QWidget* parent = nullptr);

    AgreeCheckBox* checkBox() const { return m_box; }
    QPushButton* userLink() const { return m_userLink; }
    QPushButton* policyLink() const { return m_policyLink; }

protected:
    void mousePressEvent(QMouseEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    std::function<void(bool)> m_onChanged;
    AgreeCheckBox* m_box;
    QPushButton* m_userLink;
    QPushButton* m_policyLink;
};
