// The task pages against the stand-in server with the demo data: the signed-in demo user (who owns
// the energy project 3106, whose member 周航 has a task in every status), a shown window running
// the real route table, and helpers to find the shown dialogs and sheets.
#pragma once

#include "../project_pages/pages_fixture.h"

#include <QCoreApplication>
#include <QDate>
#include <QFile>

class TasksTest : public PagesTest {
protected:
    // Controllers (and the replies they still read) go before the HTTP client that made them.
    void TearDown() override
    {
        Router::resetInstance();
        Registry::resetInstance();
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        PagesTest::TearDown();
    }

    // The top route's name, dialogs and sheets included.
    static QString topRoute() { return Router::instance().stack().value(Router::instance().stack().size() - 1); }

    void SetUp() override
    {
        PagesTest::SetUp();
        QObject::connect(&Overlay::instance(), &Overlay::changed, &window, [this] {
            if (notices.isEmpty() || notices.last() != Overlay::instance().text())
                notices << Overlay::instance().text();
        });
    }

    // The visible widget of type W (closed ones may linger until deleted), once it shows.
    template <typename W> W* shown()
    {
        W* found = nullptr;
        EXPECT_TRUE(waitUntil([&] {
            for (W* widget : window.findChildren<W*>())
                if (widget->isVisible())
                    found = widget;
            return found != nullptr;
        })) << "no "
            << W::staticMetaObject.className() << " showed";
        return found;
    }

    // Whether the overlay has shown `text` since the test began (a reload's busy indicator may
    // have replaced it already).
    bool noticed(const QString& text)
    {
        return waitUntil([&] { return notices.contains(text); });
    }

    // What the application log holds so far today.
    static QByteArray todaysLog()
    {
        QFile log(QStringLiteral("logs/%1.log").arg(QDate::currentDate().toString(QStringLiteral("yyyy-MM-dd"))));
        return log.open(QIODevice::ReadOnly) ? log.readAll() : QByteArray();
    }

    QStringList notices;

    // The button with `text` inside `parent`.
    static QPushButton* buttonWithText(QWidget* parent, const QString& text)
    {
        for (QPushButton* button : parent->findChildren<QPushButton*>())
            if (button->text() == text)
                return button;
        return nullptr;
    }
};
