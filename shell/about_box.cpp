// placeholder: replaced by the help work
#include "about_box.h"

namespace mofu {
TAboutBox::TAboutBox(QWidget* parent) : QDialog(parent) {
    setWindowTitle(QStringLiteral("Version"));
}
void TAboutBox::OKButtonClick() { accept(); }
}  // namespace mofu
