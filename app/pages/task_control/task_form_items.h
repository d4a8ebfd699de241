// The items of the task page's sheets: a label row (a red "*" when required) over a light grey
// box, drawn with a red border while its field is marked; the box holds a one-line or a
// several-line input, or a date that a tap picks. The sheets own them.
#pragma once

#include <QFrame>
#include <functional>

class QLabel;
class QLineEdit;
class QPlainTextEdit;

class TaskFormItem : public QWidget {
    Q_OBJECT
public:
    TaskFormItem(const QString& label, bool required, QWidget* parent = nullptr);

    QFrame* box() const { return m_box; }
    void setMarked(bool marked);
    bool isMarked() const { return m_marked; }

protected:
    QFrame* m_box;

private:
    bool m_required;
    bool m_marked = false;
};

// Every edit goes to `edited` at once; setValue shows a value without reporting it.
class TaskTextItem : public TaskFormItem {
    Q_OBJECT
public:
    TaskTextItem(const QString& label, bool required, const QString& hint, int lines,
        std::function<void(const QString&)> edited, QWidget* parent = nullptr);

    void setValue(const QString& value);
    QString value() const;
    QWidget* input() const;

private:
    QLineEdit* m_line = nullptr;
    QPlainTextEdit* m_lines = nullptr;
};

// Shows the day or, while empty, `emptyText` in a pale colour; a tap opens the date dialog and a
// chosen day goes to `picked`.
class TaskDateItem : public TaskFormItem {
    Q_OBJECT
public:
    TaskDateItem(const QString& label, const QString& emptyText, std::function<void(const QString&)> picked,
        QWidget* parent = nullptr);

    void setValue(const QString& day);
    QString shownText() const;
    // What a tap does: picks a day.
    void pick();

protected:
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_emptyText;
    QLabel* m_text;
    std::function<void(const QString&)> m_picked;
};
