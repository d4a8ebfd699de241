// The search box of the project lists: a 50-pixel line with a search mark, the hint "搜索项目" and
// the suffix "搜索". Edits only store the text; Enter or a press on "搜索" submits it. Owned by its
// page.
#pragma once

#include <QWidget>

class QLineEdit;
class QPushButton;

class ProjectSearchBox : public QWidget {
    Q_OBJECT
public:
    explicit ProjectSearchBox(const QString& hint, QWidget* parent = nullptr);

    QLineEdit* field() const { return m_field; }
    QPushButton* submitButton() const { return m_submit; }

signals:
    void edited(const QString& text);
    void submitted(const QString& text);

private:
    QLineEdit* m_field;
    QPushButton* m_submit;
};
