#pragma once

#include <QDialog>

class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace zelvane {

// The About window: created hidden at start-up, shown without being modal. Closing it, by
// its button, Esc or the window manager, only hides it, so it comes back as it was left.
class TfmAbout : public QDialog {
    Q_OBJECT
  public:
    explicit TfmAbout(QWidget* parent = nullptr);

  protected:
    void resizeEvent(QResizeEvent* event) override;

  private slots:
    void BitBtn1Click();

  private:
    void CreateHeading();
    void CreateText();
    void CreateButton();
    void FollowEdges();

    QLabel* Image1 = nullptr;
    QLabel* Label1 = nullptr;
    QLabel* Label2 = nullptr;
    QLabel* lVersion = nullptr;
    QLabel* Label3 = nullptr;
    QLabel* Label4 = nullptr;
    QPlainTextEdit* text_ = nullptr;
    QPushButton* BitBtn1 = nullptr;
};

}  // namespace zelvane
