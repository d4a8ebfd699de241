// The floor of the start-up figures: a bare Qt Widgets program with the client's window (title
// "澜川知策", origin (10, 10), 1400 x 900, the dark 40-pixel title strip), one CJK label and the
// nothing else; with --share-opengl-contexts also the shared OpenGL context (AA_ShareOpenGLContexts)
// that web views made in the program need.
#include <QApplication>
#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>
#include <algorithm>
#include <string_view>

int main(int argc, char** argv)
{
    if (std::find(argv + 1, argv + argc, std::string_view("--share-opengl-contexts")) != argv + argc)
        QCoreApplication::setAttribute(Qt::AA_ShareOpenGLContexts);
    QApplication application(argc, argv);
    QWidget window;
    window.setWindowTitle(QStringLiteral("澜川知策"));
    window.setGeometry(10, 10, 1400, 900);
    auto* strip = new QWidget;
    strip->setFixedHeight(40);
    strip->setAutoFillBackground(true);
    QPalette dark = strip->palette();
    dark.setColor(QPalette::Window, QColor(0x24, 0x23, 0x22));
    strip->setPalette(dark);
    auto* layout = new QVBoxLayout(&window);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->addWidget(strip);
    layout->addWidget(new QLabel(QStringLiteral("澜川知策")), 1, Qt::AlignCenter);
    window.show();
    return application.exec();
}
