#include <QApplication>
#include <memory>
#include <string>
#include <utility>

#include "AppIcon.h"
#include "CommandLine.h"
#include "LoadAhead.h"
#include "OpenFileLimit.h"
#include "TfmAbout.h"
#include "TfmMain.h"

int main(int argc, char* argv[]) {
    zelvane::RaiseOpenFileLimit();
    zelvane::CommandLine commandLine(argc, argv);
    // The file to open is read while the toolkit and the window are being made.
    std::unique_ptr<zelvane::LoadAhead> ahead =
        zelvane::LoadAhead::start(commandLine.firstArgument());
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    QApplication::setWindowIcon(zelvane::AppIcon());
    zelvane::TfmMain fmMain(commandLine.firstArgument());
    fmMain.takeLoadAhead(std::move(ahead));
    zelvane::TfmAbout fmAbout(&fmMain);
    fmMain.setAboutWindow(&fmAbout);
    fmMain.show();
    return app.exec();
}
