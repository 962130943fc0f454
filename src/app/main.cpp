// Program entry: hands control to the application shell.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

#ifdef VELDRIS_HAVE_SHELL
#include "shell/app_main.h"
#endif

int main(int argc, char* argv[]) {
#ifdef VELDRIS_HAVE_SHELL
    return RunVeldrisApplication(argc, argv);
#else
    QApplication app(argc, argv);
    // Number parsing and "%f" formatting rely on the "C" numeric locale.
    std::setlocale(LC_NUMERIC, "C");
    QMainWindow window;
    window.setWindowTitle(QStringLiteral("Veldris.Net"));
    window.showMaximized();
    return app.exec();
#endif
}
