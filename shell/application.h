// The application object: an error thrown inside an event handler is shown in a
// standard error box and the program goes on, as the game's toolkit always did.
#pragma once

#include <QApplication>

namespace mofu {

// How the desktop knows the game: the X11 window class and the Wayland app id, which the
// launcher entry's file name and its StartupWMClass repeat. Plain ASCII, unlike the title.
inline constexpr char kWindowClass[] = "mofu";
inline constexpr char kDesktopId[] = "io.github.mofu.Mofu";

// Call before the application object exists. Unless the user chose a platform, X11 comes
// first when a display is on offer, Wayland next: on a Wayland desktop that means XWayland,
// where the game keeps its windows' places and every window keeps its taskbar hints.
void PreferX11Platform();

// While Qt starts it looks for a sandbox's marker in the session's runtime folder, and with no
// XDG_RUNTIME_DIR it makes /tmp/runtime-<user> to look in. The game writes no file: for that
// one look Qt is given a temporary folder under which nothing can be made (its complaints
// about it are dropped), so it looks nowhere. Restored as soon as Qt has started.
class StartWithoutRuntimeFolder {
  protected:
    StartWithoutRuntimeFolder();
    void Restore();

  private:
    bool active_ = false;
    QByteArray tempFolder_;  // TMPDIR as it was; null when unset
};

class Application : private StartWithoutRuntimeFolder, public QApplication {
  public:
    // Named for the desktop (window class, app id); every visible title is Title().
    Application(int& argc, char** argv);
    bool notify(QObject* receiver, QEvent* event) override;

    // The product title, also the caption of the error boxes.
    static QString Title();
};

// The faces the windows ask for by name, mapped to the installed Japanese fonts.
void MapFontNames();

}  // namespace mofu
