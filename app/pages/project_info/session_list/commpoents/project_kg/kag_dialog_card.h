// The rounded card every KAG dialog's content sits on, in the theme's dialog colour, with its
// title row (a bold title and, when asked, a close cross that emits closeRequested). Its size is
// the one its dialog states to the router (DialogOptions), capped by the window.
#pragma once

#include <QWidget>
#include <functional>

class QVBoxLayout;

class KagDialogCard : public QWidget {
    Q_OBJECT
public:
    KagDialogCard(const QString& title, bool closeCross, QWidget* parent = nullptr);

    // Where the dialog puts its content, below the title row.
    QVBoxLayout* column() const { return m_column; }

signals:
    void closeRequested();

protected:
    void paintEvent(QPaintEvent* event) override;

private:
    QVBoxLayout* m_column;
};

// A grey "取消" button and a blue one with `confirmText`, right-aligned in a row.
QWidget* kagButtonRow(QWidget* parent, const QString& confirmText, QObject* receiver, std::function<void()> onCancel,
    std::function<void()> onConfirm);
