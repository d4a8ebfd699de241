// A one-line input with a label that rests inside the empty field (grey) and floats above it
// (accent blue) while the field has focus or text, an underline and an icon at its end.
// Owned by the login page.
#pragma once

#include <QWidget>

class QLabel;
class QLineEdit;
class QToolButton;

class FloatingLabelField : public QWidget {
    Q_OBJECT
public:
    FloatingLabelField(const QString& label, const QString& icon, QWidget* parent = nullptr);

    QLineEdit* edit() const { return m_edit; }
    QToolButton* iconButton() const { return m_icon; }
    QLabel* label() const { return m_label; }
    bool isLabelFloating() const { return m_floating; }
    void setIcon(const QString& icon);

protected:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void paintEvent(QPaintEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void placeLabel();

    QLineEdit* m_edit;
    QLabel* m_label;
    QToolButton* m_icon;
    bool m_floating = false;
};
