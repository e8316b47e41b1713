// The version box: the product title, the version and a copyright line.
#pragma once

#include <QDialog>

class QFrame;
class QLabel;
class QPushButton;

namespace mofu {

class TAboutBox : public QDialog {
    Q_OBJECT
  public:
    explicit TAboutBox(QWidget* parent = nullptr);

    // Centred on the screen, frame and all, each time it is shown.
    void setVisible(bool visible) override;

    QFrame* Panel1;
    QLabel* ProgramIcon;
    QLabel* ProductName;
    QLabel* Version;
    QLabel* Copyright;
    QPushButton* OKButton;

  protected:
    void showEvent(QShowEvent* event) override;

  private slots:
    void OKButtonClick();
};

}  // namespace mofu
