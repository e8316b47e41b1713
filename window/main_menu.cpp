/*
 * Builds the menu bar in one pass and returns pointers to what it made. BuildMainMenu creates the
 * bar, then fills it through three helpers that pair a caption with an object name. The one signal
 * connected here undoes Qt's flip of a check mark; reacting to a choice is left to the caller.
 * Qt's parent tree owns the menus and actions, so the returned pointers must not outlive the
 * window.
 */
#include "main_menu.h"

#include <QAction>
#include <QMainWindow>
#include <QMenu>
#include <QMenuBar>

#include "seamless_menu_bar.h"

namespace mofu {
namespace {

QAction* AddItem(QMenu* menu, const char* name, const QString& caption) {
    QAction* item = menu->addAction(caption);
    item->setObjectName(QString::fromLatin1(name));
    return item;
}

// Shows a check mark that only the handlers change: Qt flips a checkable item
// before `triggered` is emitted, so that flip is undone first.
QAction* AddCheckItem(QMenu* menu, const char* name, const QString& caption, bool checked) {
    QAction* item = AddItem(menu, name, caption);
    item->setCheckable(true);
    item->setChecked(checked);
    // Connected as the item is made, so it runs before handlers connected later, and they see the
    // old mark. On a click on an unchecked item Qt checks it and emits triggered(true), and this
    // unchecks it. setChecked does not emit `triggered`, so there is no loop.
    QObject::connect(item, &QAction::triggered, item,
                     [item](bool nowChecked) { item->setChecked(!nowChecked); });
    return item;
}

QMenu* AddMenu(QMenuBar* bar, QMenu* under, const char* name, const QString& caption) {
    QMenu* menu = under ? under->addMenu(caption) : bar->addMenu(caption);
    menu->setObjectName(QString::fromLatin1(name));
    menu->menuAction()->setObjectName(QString::fromLatin1(name));
    return menu;
}

}  // namespace

MainMenu BuildMainMenu(QMainWindow* window) {
    auto* bar = new SeamlessMenuBar(window);
    window->setMenuBar(bar);
    MainMenu m;
    m.Game = AddMenu(bar, nullptr, "Game", QStringLiteral("&Game"));
    m.Start = AddItem(m.Game, "Start", QStringLiteral("&Start"));
    m.Stop = AddItem(m.Game, "Stop", QStringLiteral("Sto&p"));
    m.Stop->setEnabled(false);
    m.N1 = m.Game->addSeparator();
    m.N1->setObjectName(QStringLiteral("N1"));
    m.Exit = AddItem(m.Game, "Exit", QStringLiteral("E&xit"));

    m.Option = AddMenu(bar, nullptr, "Option", QStringLiteral("&Option"));
    m.PlayMode = AddMenu(bar, m.Option, "PlayMode", QStringLiteral("&Play Mode"));
    // No action group ties the two modes together: checking one leaves the other's mark alone, so
    // a handler has to set both.
    m.Mode1P = AddCheckItem(m.PlayMode, "Mode1P", QStringLiteral("1 Player"), true);
    m.Mode2P = AddCheckItem(m.PlayMode, "Mode2P", QStringLiteral("2 Player"), false);
    m.FirstAttack = AddMenu(bar, m.Option, "FirstAttack", QStringLiteral("&First Attack"));
    m.Attack1P = AddCheckItem(m.FirstAttack, "Attack1P", QStringLiteral("Player 1"), true);
    m.Attack2P =
        AddCheckItem(m.FirstAttack, "Attack2P", QStringLiteral("Computer or Player2"), false);
    m.Sound = AddCheckItem(m.Option, "Sound", QStringLiteral("&Sound"), true);

    m.Help = AddMenu(bar, nullptr, "Help", QStringLiteral("&Help"));
    m.Topic = AddItem(m.Help, "Topic", QStringLiteral("&Help"));
    m.N2 = m.Help->addSeparator();
    m.N2->setObjectName(QStringLiteral("N2"));
    m.Varsion = AddItem(m.Help, "Varsion", QStringLiteral("&Varsion"));
    return m;
}

}  // namespace mofu
