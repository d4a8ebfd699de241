// A fixture for the project pages: the stand-in server with the demo account's data on 127.0.0.1,
// the signed-in demo user, a shown window whose page host runs the real route table, and helpers
// to read what the server received.
#pragma once

#include "common/config/server_address.h"
#include "devserver/demo/demo.h"
#include "devserver/demo/requests.h"
#include "devserver/demo/session.h"
#include "devserver/dev_server.h"
#include "framework/overlay.h"
#include "framework/registry.h"
#include "framework/router.h"
#include "global.h"
#include "router/app_pages.h"
#include "utils/dialogs/confirm_dialog.h"
#include "utils/http/request.h"
#include "utils/storage/loacal_storage.h"
#include "widgets/loading_view.h"

#include <QApplication>
#include <QKeyEvent>
#include <QLabel>
#include <QPushButton>
#include <QStackedWidget>
#include <QTemporaryDir>
#include <QVBoxLayout>
#include <await.h>
#include <client_reset.h>
#include <gtest/gtest.h>

using testing_support::await;
using testing_support::waitUntil;
using namespace std::chrono_literals;

class PagesTest : public ::testing::Test {
protected:
    void SetUp() override
    {
        ASSERT_TRUE(server.listen());
        devserver::demo::install(server);
        ServerAddress::set(*ServerAddress::parse(server.baseUrl().toString()));
        reset();
        ASSERT_TRUE(LoacalStorage::instance().init(storage.filePath(QStringLiteral("preferences.db"))));
        Global::token
            = UserTokenModel{QString::number(devserver::demo::kUserId), QString::fromLatin1(devserver::demo::kImToken),
                QString::fromLatin1(devserver::demo::kToken), QString::fromLatin1(devserver::demo::kOpenId)};
        LoacalStorage::instance().setJSON(QStringLiteral("user_token"), Global::token->toJson()); // the login guard
        Overlay::instance().setNoticeDuration(60s);
        window.resize(1200, 800);
        testing_support::hostAppRoutes(window, host);
        Router::instance().addRoutes({{QStringLiteral("/base"), [] { return static_cast<QWidget*>(new QLabel); }}});
        Router::instance().offAllNamed(QStringLiteral("/base"));
    }

    void TearDown() override { reset(); }

    static void reset() { testing_support::resetClientState(); }

    // Opens the route and gives its page; fails the test when another page shows.
    template <typename Page> Page* open(const QString& route, const RouteArguments& arguments = {})
    {
        Router::instance().toNamed(route, arguments);
        auto* page = qobject_cast<Page*>(Router::instance().currentPage());
        if (!page)
            throw std::runtime_error("the route did not show its page: " + route.toStdString()
                + ", shown: " + Router::instance().currentRoute().toStdString());
        return page;
    }

    // Waits until the server has received `count` requests on `path`.
    bool received(const QString& path, int count)
    {
        return waitUntil([&] { return server.requestsTo(path).size() >= count; });
    }

    QList<QUrlQuery> listQueries() const
    {
        QList<QUrlQuery> queries;
        for (const auto& request : server.requestsTo(QStringLiteral("/im-p/api/v1/project/list")))
            queries.append(request.query);
        return queries;
    }

    // The open confirm dialog's button, once the dialog shows (a closed one may linger until
    // deleted).
    QPushButton* confirmButton(bool confirm)
    {
        ConfirmDialog* dialog = nullptr;
        const auto shown = [&] {
            for (ConfirmDialog* open : window.findChildren<ConfirmDialog*>())
                if (open->isVisible())
                    dialog = open;
            return dialog != nullptr;
        };
        if (!waitUntil(shown)) {
            ADD_FAILURE() << "no confirm dialog";
            return nullptr;
        }
        return confirm ? dialog->confirmButton() : dialog->cancelButton();
    }

    // No confirm dialog shows (a closed one may linger until deleted).
    bool confirmGone()
    {
        const QList<ConfirmDialog*> open = window.findChildren<ConfirmDialog*>();
        return std::none_of(
            open.cbegin(), open.cend(), [](const ConfirmDialog* dialog) { return dialog->isVisible(); });
    }

    devserver::DevServer server;
    QTemporaryDir storage;
    QWidget window;
    QStackedWidget* host = new QStackedWidget;
};

// Types `text` into the field as the keyboard would (any script), one key event.
inline void typeText(QWidget* field, const QString& text)
{
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, text);
    QApplication::sendEvent(field, &press);
}

// One page of a list of projects with the given ids (named "项目<id>"), as the server answers it.
inline Json projectRows(const std::vector<int>& ids, long long page, long long size)
{
    Json rows = Json::array();
    for (size_t i = size_t((page - 1) * size); i < ids.size() && rows.size() < size_t(size); ++i)
        rows.push_back(Json{{"id", std::to_string(ids[i])}, {"name", "项目" + std::to_string(ids[i])},
            {"end_time", "2025-09-30"}, {"delay_end_time", ""}, {"is_creator", 1}, {"is_top", 0}});
    return Json{{"data", rows}, {"total", ids.size()}};
}
