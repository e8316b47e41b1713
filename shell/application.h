// The application object: an error thrown inside an event handler is shown in a
// standard error box and the program goes on, as the game's toolkit always did.
#pragma once

#include <QApplication>

namespace mofu {

// How the desktop knows the game: the X11 window class and the Wayland app id, which the
// launcher entry's file name and its StartupWMClass repeat. Plain ASCII, unlike the title.
inline constexpr char kWindowClass[] = "mofu";
inline constexpr char kDesktopId[] = "io.github.mofu.Mofu";

// While Qt starts it looks for a sandbox's marker in the session's runtime folder. Where
// XDG_RUNTIME_DIR names no usable folder (unset, empty, missing, of another owner, or open to
// others) Qt would make one: the missing folder itself, or else $TMPDIR/runtime-<user>. The
// game writes no file: for that one look Qt is given no runtime folder and a temporary folder
// under which nothing can be made (its complaints about it are dropped), so it looks nowhere.
// Restored as soon as Qt has started.
class StartWithoutRuntimeFolder {
  protected:
    StartWithoutRuntimeFolder();
    void Restore();

  private:
    bool active_ = false;
    QByteArray tempFolder_;     // TMPDIR as it was; null when unset
    QByteArray runtimeFolder_;  // XDG_RUNTIME_DIR when set aside while Qt starts; else null
};

// With no session bus named in the environment and none in the runtime folder, libdbus starts
// one for the program (dbus-launch, where installed), as soon as Qt's accessibility or desktop
// code asks for the session bus; that daemon writes into the home folder and outlives the game.
// Then the bus's address is set to one that names no bus, so that no program is started and Qt
// goes on without a bus. A bus that is there is used as before.
class StartNoSessionBus {
  protected:
    StartNoSessionBus();
};

class Application : private StartNoSessionBus,
                    private StartWithoutRuntimeFolder,
                    public QApplication {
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
