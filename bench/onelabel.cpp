// The reference for the start-up benchmark: the smallest Qt Widgets program
// that shows a window, built with the same compiler, flags and Qt as the
// application.
#include <QApplication>
#include <QLabel>

int main(int argc, char *argv[])
{
    QApplication app(argc, argv);
    QLabel label(QStringLiteral("One label"));
    label.show();
    return app.exec();
}
