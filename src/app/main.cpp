#include <sys/resource.h>

#include <QApplication>
#include <string>

#include "AppIcon.h"
#include "CommandLine.h"
#include "TfmAbout.h"
#include "TfmMain.h"

namespace {

// Deep sheet hierarchies keep one file open per level while they are read.
void RaiseOpenFileLimit() {
    rlimit limit{};
    if (getrlimit(RLIMIT_NOFILE, &limit) != 0 || limit.rlim_cur >= limit.rlim_max) return;
    limit.rlim_cur = limit.rlim_max;
    setrlimit(RLIMIT_NOFILE, &limit);
}

}  // namespace

int main(int argc, char* argv[]) {
    RaiseOpenFileLimit();
    zelvane::CommandLine commandLine(argc, argv);
    QApplication app(commandLine.toolkitArgc(), commandLine.toolkitArgv());
    QApplication::setWindowIcon(zelvane::AppIcon());
    zelvane::TfmMain fmMain(commandLine.firstArgument());
    zelvane::TfmAbout fmAbout(&fmMain);
    fmMain.setAboutWindow(&fmAbout);
    fmMain.show();
    return app.exec();
}
