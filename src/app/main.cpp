// The executable: the application object, the program's windows and the message loop.
#include <QApplication>
#include <QMainWindow>

int main(int argc, char* argv[])
{
    QApplication app(argc, argv);
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Табель обліку робочого часу"));
    window.resize(1000, 700);
    window.show();
    return app.exec();
}
