/*
 * Starts the application and runs its event loop until it ends.
 */
#include <QApplication>
#include <string>

#include "AppIcon.h"
#include "CommandLine.h"
#include "OpenFileLimit.h"
#include "TfmAbout.h"
#include "TfmMain.h"

int main(int argc, char* argv[]) {
    zelvane::RaiseOpenFileLimit();
    zelvane::CommandLine commandLine(argc, argv);
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    QApplication::setWindowIcon(zelvane::AppIcon());
    zelvane::TfmMain fmMain(commandLine.firstArgument());
    // Made after its parent and so destroyed before it; the parent would otherwise delete an
    // object on the stack.
    zelvane::TfmAbout fmAbout(&fmMain);
    fmMain.setAboutWindow(&fmAbout);
    fmMain.show();
    return app.exec();
}
