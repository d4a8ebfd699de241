// tavrix-devserver: runs the stand-in application server on 127.0.0.1 until it is killed.
#include "devserver/demo/demo.h"
#include "devserver/dev_server.h"

#include <QCommandLineParser>
#include <QCoreApplication>
#include <cstdio>

int main(int argc, char** argv)
{
    QCoreApplication app(argc, argv);
    QCoreApplication::setApplicationName(QStringLiteral("tavrix-devserver"));

    QCommandLineParser parser;
    parser.setApplicationDescription(QStringLiteral("Local stand-in of the Tavrix application server"));
    parser.addHelpOption();
    const QCommandLineOption portOption(
        QStringLiteral("port"), QStringLiteral("Port on 127.0.0.1 (0: any free port)."), QStringLiteral("port"), "0");
    parser.addOption(portOption);
    const QCommandLineOption demoOption(QStringLiteral("demo"), QStringLiteral("Serve the demo account and its data."));
    parser.addOption(demoOption);
    // process() deals with --help and unknown options itself by ending the program, so the code
    // below sees only well-formed options.
    parser.process(app);

    bool portOk = false;
    // Text and negative numbers fail in toUInt. 65536 does parse, but the cast to quint16 below
    // would wrap it to 0, which means "any free port", so the range is checked first.
    const uint port = parser.value(portOption).toUInt(&portOk);
    if (!portOk || port > 65535) {
        std::fprintf(stderr, "tavrix-devserver: invalid port %s\n", qPrintable(parser.value(portOption)));
        return 2;
    }

    devserver::DevServer server;
    // The demo is installed before the server listens, so no request can arrive ahead of it.
    if (parser.isSet(demoOption))
        devserver::demo::install(server);
    if (!server.listen(quint16(port))) {
        std::fprintf(stderr, "tavrix-devserver: cannot listen on 127.0.0.1:%u\n", port);
        return 1;
    }
    std::printf("tavrix-devserver listening on %s\n", qPrintable(server.baseUrl().toString()));
    // stdout is usually buffered in blocks when it is a pipe, so a program waiting for this line
    // would not see it without the flush.
    std::fflush(stdout);
    // One line a request (method and path only: headers and bodies may hold tokens); nothing is
    // kept, so a long demo does not grow.
    QObject::connect(&server, &devserver::DevServer::requestRecorded, [&server](int count) {
        // `count` is the list's size, so the newest request is at count - 1. The reference points
        // into the list and must not be used after clearRequests().
        const auto& request = server.requests().at(count - 1);
        std::printf("%s %s\n", request.method.constData(), qPrintable(request.path));
        std::fflush(stdout);
        server.clearRequests();
    });
    return app.exec();
}
