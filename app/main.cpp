#include "main.h"

#include "common/config/server_address.h"

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

QWidget* appMain(const QStringList& arguments)
{
    QString error;
    if (auto address = ServerAddress::fromArguments(arguments, &error))
        ServerAddress::set(*address);
    else
        qFatal("%s", qPrintable(error));

    auto* window = new QWidget;
    window->setWindowTitle(QStringLiteral("澜川知策"));
    auto* layout = new QVBoxLayout(window);
    auto* label = new QLabel(
        QStringLiteral("澜川知策 · 项目协作客户端\n服务器：%1").arg(ServerAddress::current().base().toString()));
    label->setAlignment(Qt::AlignCenter);
    layout->addWidget(label);
    window->resize(1400, 900);
    window->show();
    return window;
}
