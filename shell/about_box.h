// The version box: the product title, the version and a copyright line.
#pragma once

#include <QDialog>

namespace mofu {

class TAboutBox : public QDialog {
    Q_OBJECT
public:
    explicit TAboutBox(QWidget* parent = nullptr);

private slots:
    void OKButtonClick();
};

}  // namespace mofu
