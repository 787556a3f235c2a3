#include "TfmAbout.h"

namespace zelvane {

TfmAbout::TfmAbout(QWidget* parent) : QDialog(parent) {
    setObjectName("fmAbout");
    setWindowTitle("About Zelvane");
    resize(493, 507);
}

}  // namespace zelvane
