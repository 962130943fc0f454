// Program entry: hands control to the application shell.
#include <QApplication>
#include <QMainWindow>
#include <clocale>

#ifdef VELDRIS_HAVE_SHELL
#include "samples/missing_sample_files.h"
#include "shell/app_main.h"
#include "shell/shell_hooks.h"
#include "update/ui/update_startup.h"
#endif

int main(int argc, char* argv[]) {
#ifdef VELDRIS_HAVE_SHELL
    GetShellHooks().writeSampleLists = WriteMissingSampleFiles;
    InstallUpdateHooks(GetShellHooks());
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
