// A multi-line text field on a faint rounded box that starts three lines high and grows with
// its text, with an optional prompt block above it. Owned by its parent.
#pragma once

#include <QWidget>
#include <functional>

class QLabel;
class QPlainTextEdit;

class ResizableTextField : public QWidget {
    Q_OBJECT
public:
    struct Options {
        std::function<void(const QString&)> onChanged;
        QFont font;
        QColor textColor = Qt::black;
        // Shown while the field is empty.
        QString hint;
        // Shown above the field when not empty.
        QString prompt;
    };

    explicit ResizableTextField(const Options& options, QWidget* parent = nullptr);

    QPlainTextEdit* editor() const { return m_editor; }
    // The prompt block, or nullptr when there is none.
    QWidget* promptBlock() const { return m_prompt; }

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    void fitHeight();

    QPlainTextEdit* m_editor;
    QWidget* m_prompt = nullptr;
};
