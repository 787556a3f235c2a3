#pragma once

#include <QDialog>

namespace zelvane {

// The About window: created hidden at start-up, shown without being modal.
class TfmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfmAbout(QWidget* parent = nullptr);
};

}  // namespace zelvane
