// The main window's menu bar: every item with its caption, access letter,
// separators, submenus and the check marks and enabled states it starts with.
#pragma once

class QAction;
class QMainWindow;
class QMenu;

namespace mofu {

struct MainMenu {
    QMenu* Game = nullptr;
    QAction* Start = nullptr;
    QAction* Stop = nullptr;
    QAction* N1 = nullptr;
    QAction* Exit = nullptr;
    QMenu* Option = nullptr;
    QMenu* PlayMode = nullptr;
    QAction* Mode1P = nullptr;
    QAction* Mode2P = nullptr;
    QMenu* FirstAttack = nullptr;
    QAction* Attack1P = nullptr;
    QAction* Attack2P = nullptr;
    QAction* Sound = nullptr;
    QMenu* Help = nullptr;
    QAction* Topic = nullptr;
    QAction* N2 = nullptr;
    QAction* Varsion = nullptr;
};

// Builds the menu bar of `window`. The check marks are the options' only storage,
// and Qt does not flip them by itself here: the handlers set every one.
MainMenu BuildMainMenu(QMainWindow* window);

}  // namespace mofu
