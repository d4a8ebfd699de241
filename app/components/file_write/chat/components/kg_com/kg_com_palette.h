// The role colours of the knowledge panels, light or dark after the current theme, and the small
// painted pieces their rows use: the processing spinner and the document icon with its extension.
#pragma once

#include <QColor>
#include <QString>
#include <QVariantAnimation>
#include <QWidget>

struct KgComPalette {
    QColor background;
    QColor text;
    QColor secondary;
    QColor border;
    QColor layerBackground;
    QColor dialogBackground;
    QColor inputFill;
    QColor tick; // green of ticks, "取消全选" and the filter switch's box

    // The palette of the current theme.
    static KgComPalette current();
};

// A small turning arc: the processing mark of files and of filtering layers.
class KgSpinner : public QWidget {
    Q_OBJECT
public:
    explicit KgSpinner(int size, QWidget* parent = nullptr);

protected:
    void paintEvent(QPaintEvent* event) override;
    // It turns only while shown: hidden with its row (an answered card's waiting row) it drew
    // nothing sixty times a second.
    void showEvent(QShowEvent* event) override;
    void hideEvent(QHideEvent* event) override;

private:
    QVariantAnimation m_turn;
};

// The blue document symbol with the extension written across its lower part.
class KgFileIcon : public QWidget {
    Q_OBJECT
public:
    explicit KgFileIcon(const QString& ext, QWidget* parent = nullptr);

    QString ext() const { return m_ext; }

signals:
    void tapped();

protected:
    void paintEvent(QPaintEvent* event) override;
    void mouseReleaseEvent(QMouseEvent* event) override;

private:
    QString m_ext;
};
