// The application view inside the title strip's band: the theme, screen adaptation, the
// foreground detector, the route host with the route table, and the first route "/app_main".
// Owned by the floating note host.
#pragma once

#include <QSize>
#include <QWidget>

class QStackedWidget;

class MyApp : public QWidget {
    Q_OBJECT
public:
    static constexpr int kPhoneLayoutMaxWidth = 600;

    MyApp();
    ~MyApp() override;

    // Opens the first route; the login guard may turn it into "/login".
    void start();

    QStackedWidget* pageHost() const { return m_host; }
    // Phone layout while the width is at most 600 pixels.
    static bool isPhoneLayout(int width);
    static QSize designSize(int width);

protected:
    void resizeEvent(QResizeEvent* event) override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    QStackedWidget* m_host;
};
