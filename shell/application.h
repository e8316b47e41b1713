// The application object: an error thrown inside an event handler is shown in a
// standard error box and the program goes on, as the game's toolkit always did.
#pragma once

#include <QApplication>

namespace mofu {

class Application : public QApplication {
  public:
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;
};

// The faces the windows ask for by name, mapped to the installed Japanese fonts.
void MapFontNames();

}  // namespace mofu
