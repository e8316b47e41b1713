// The game's extra windows go and come back with the main window: minimising it hides the
// ones that are open, restoring it shows those again where they were; the rest stay as
// they are, and dialogs are left to the window manager. Off X11 (here on the offscreen
// platform, as on Wayland) every one is a child of the main window at each showing, which is
// what keeps it off a Wayland taskbar; on X11 only the dialogs are.
#include <QDialog>
#include <QtTest>

#include "window/companion_windows.h"

using namespace mofu;

class CompanionWindowsTest : public QObject {
    Q_OBJECT
  private slots:
    void HiddenWhileTheMainWindowIsMinimised();
};

void CompanionWindowsTest::HiddenWhileTheMainWindowIsMinimised() {
    QWidget main;
    main.resize(290, 275);
    new CompanionWindows(&main);
    // One window from before and one from after the followers came (the help viewer is
    // made later, by a library), one closed, one that goes away while minimised.
    auto* open = new QWidget(&main, Qt::Window);
    auto* closed = new QWidget(&main, Qt::Window);
    auto* later = new QWidget(&main, Qt::Window);
    auto* doomed = new QWidget(&main, Qt::Window);
    auto* dialog = new QDialog(&main);
    main.show();
    QVERIFY(QTest::qWaitForWindowExposed(&main));
    open->move(560, 126);
    later->move(40, 500);
    for (QWidget* window : {open, later, doomed, static_cast<QWidget*>(dialog)}) window->show();
    const QPoint openAt = open->pos();
    for (QWidget* window : {open, later, static_cast<QWidget*>(dialog)})
        QCOMPARE(window->windowHandle()->transientParent(), main.windowHandle());
    const QPoint laterAt = later->pos();

    main.showMinimized();
    QTRY_VERIFY(!open->isVisible());
    QVERIFY(!later->isVisible());
    QVERIFY(!closed->isVisible());
    QVERIFY(dialog->isVisible());
    delete doomed;

    // Wherever a hidden window was moved meanwhile, it comes back where the player left it.
    open->move(0, 0);
    main.showNormal();
    QTRY_VERIFY(open->isVisible());
    QVERIFY(later->isVisible());
    QVERIFY(!closed->isVisible());
    QCOMPARE(open->pos(), openAt);
    QCOMPARE(later->pos(), laterAt);

    // A second round starts from what is open now.
    later->hide();
    main.showMinimized();
    QTRY_VERIFY(!open->isVisible());
    main.showNormal();
    QTRY_VERIFY(open->isVisible());
    QVERIFY(!later->isVisible());

    // Still a child when shown again, even where something had cut it loose meanwhile.
    later->windowHandle()->setTransientParent(nullptr);
    later->show();
    QCOMPARE(later->windowHandle()->transientParent(), main.windowHandle());
}

QTEST_MAIN(CompanionWindowsTest)
#include "companion_windows_test.moc"
