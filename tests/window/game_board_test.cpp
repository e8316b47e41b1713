// The main window driven through its handlers and real mouse and key events:
// whole games, the computer's turn, the click rules, the menus' states, the
// monitor, the animation, the fall and the sound.
#include "window/game_board.h"

#include <QAbstractButton>
#include <QAction>
#include <QClipboard>
#include <QElapsedTimer>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QtTest>
#include <memory>

#include "game/evaluation_dump.h"
#include "tests/paste_gestures.h"
#include "window/about_box.h"
#include "window/board_view.h"
#include "window/debug_window.h"
#include "window_test_support.h"

using namespace mofu;
using namespace mofu::test;

namespace {

// One game window with its monitor, fake randomness and sound; the timer is
// stopped so every tick is the test's own.
struct Rig {
    PictureDir pictures;
    ScriptedRandom random;
    CountingSound sound;
    TGameBoard board{GameBoardServices{&random, &sound, {}}};
    TDebug* debug = new TDebug(&board);

    Rig() {
        board.SetDebug(debug);
        board.Timer()->stop();
        board.show();  // real mouse events need a window on the (offscreen) screen
        QVERIFY(QTest::qWaitForWindowExposed(&board));
    }
    Game& game() { return board.State(); }
    const MainMenu& menu() const { return board.Menu(); }
    QStringList MonitorLines() const { return debug->Memo()->toPlainText().split(u'\n'); }

    // A real pointer move. Qt only reports a move to a new place, and the pointer
    // may still be where an earlier test left it: pass over the frame corner first.
    void MoveTo(QPoint at) {
        QTest::mouseMove(board.View(), QPoint(1, 1));
        QTest::mouseMove(board.View(), at);
    }
    // A real pointer move over the column, then a real click there.
    void Click(int column) {
        MoveTo(QPoint(32 * column + 16, 100));
        QTest::mouseClick(board.View(), Qt::LeftButton, {}, QPoint(32 * column + 16, 100));
    }
    QRgb CellCentre(int c, int r) const {
        return board.BackBuffer().pixel(32 * c + 16, 32 * r + 16);
    }
};

// What a modal box said, and the game's state while it was up.
struct BoxSeen {
    QString title;
    QString text;
    int gameState = -1;
    int monitorLines = -1;
};

// Answers the next modal box with OK once it is up; `whileUp` runs first, inside its loop.
void AnswerNextBox(BoxSeen* seen, Rig* rig, std::function<void()> whileUp = {}) {
    auto* poll = new QTimer;
    poll->setInterval(5);
    QObject::connect(poll, &QTimer::timeout, [=] {
        auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
        if (!box) return;
        poll->stop();
        poll->deleteLater();
        seen->title = box->windowTitle();
        seen->text = box->text();
        seen->gameState = rig->game().GameState;
        seen->monitorLines = static_cast<int>(rig->MonitorLines().size());
        if (whileUp) whileUp();
        box->button(QMessageBox::Ok)->click();
    });
    poll->start();
}

struct MenuStates {
    bool start, stop, playMode, firstAttack;
};

MenuStates StatesOf(const MainMenu& m) {
    return {m.Start->isEnabled(), m.Stop->isEnabled(), m.PlayMode->isEnabled(),
            m.FirstAttack->isEnabled()};
}

bool operator==(MenuStates a, MenuStates b) {
    return a.start == b.start && a.stop == b.stop && a.playMode == b.playMode &&
           a.firstAttack == b.firstAttack;
}

}  // namespace

class GameBoardTest : public QObject {
    Q_OBJECT

  private:
    // Plays `moves` (columns, alternating sides) by real clicks in two-player mode,
    // checking the monitor after every drop; the last move's box is answered.
    void PlayTwoPlayerGame(Rig& rig, const QString& moves, BoxSeen* seen) {
        rig.board.Mode2PClick();
        rig.board.StartClick();
        QCOMPARE(rig.debug->Memo()->toPlainText(), QString());
        for (int i = 0; i < moves.size(); ++i) {
            if (i == moves.size() - 1) AnswerNextBox(seen, &rig);
            const u8 turnBefore = rig.game().Turn;
            rig.Click(moves[i].digitValue());
            QCOMPARE(rig.game().Turn, u8(1 - turnBefore));
            const QStringList lines = rig.MonitorLines();
            QCOMPARE(lines.size(), 28 * (i + 1));
            QStringList expected;
            for (const std::string& line : DumpEvaluationLines(rig.game()))
                expected << QString::fromStdString(line);
            QCOMPARE(lines.mid(28 * i), expected);
            if (i < moves.size() - 1) QCOMPARE(rig.game().GameState, u8(kPlaying));
        }
    }

  private slots:
    void twoPlayerGameToItsResult_data() {
        QTest::addColumn<QString>("moves");
        QTest::addColumn<QString>("message");
        QTest::newRow("mofu wins") << "1212121" << "\"もふ\" が勝ちました。";
        QTest::newRow("rice ball wins") << "12121232" << "\"おむすび\" が勝ちました。";
        QTest::newRow("draw") << "442761225377252342545563474175371666631311"
                              << "\"引き分け\" でした。";
    }

    void twoPlayerGameToItsResult() {
        QFETCH(QString, moves);
        QFETCH(QString, message);
        Rig rig;
        BoxSeen seen;
        PlayTwoPlayerGame(rig, moves, &seen);
        QCOMPARE(seen.title, QStringLiteral("情報"));
        QCOMPARE(seen.text, message);
        QCOMPARE(seen.gameState, int(kOver));
        QCOMPARE(seen.monitorLines, 28 * int(moves.size()));  // the last drop's lines come first
        QVERIFY((StatesOf(rig.menu()) == MenuStates{true, true, true, true}));
        // Game over: clicks do nothing, the cursor still follows the mouse.
        const Grid before = rig.game().Board;
        rig.Click(5);
        QCOMPARE(rig.game().Board, before);
        QCOMPARE(rig.game().CursorCol, u8(5));
    }

    // The monitor, the result box and the version box are children of the main window when
    // they show (on Wayland: xdg_toplevel.set_parent, no taskbar entry, kept above it).
    void companionsAreChildrenOfTheMainWindow() {
        Rig rig;
        TAboutBox about(&rig.board);
        rig.board.SetAboutBox(&about);
        QWindow* const main = rig.board.windowHandle();
        QTest::keyClick(&rig.board, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(rig.debug->isVisible());
        QCOMPARE(rig.debug->windowHandle()->transientParent(), main);

        const auto parentOfNextModal = [](QWindow** parent) {
            auto* poll = new QTimer;
            poll->setInterval(5);
            QObject::connect(poll, &QTimer::timeout, [=] {
                QWidget* box = QApplication::activeModalWidget();
                if (box == nullptr || !box->isVisible()) return;
                poll->deleteLater();
                poll->stop();
                *parent = box->windowHandle()->transientParent();
                box->close();
            });
            poll->start();
        };
        QWindow* aboutParent = nullptr;
        parentOfNextModal(&aboutParent);
        rig.board.VarsionClick();
        QCOMPARE(aboutParent, main);

        QWindow* resultParent = nullptr;
        BoxSeen seen;
        rig.board.Mode2PClick();
        rig.board.StartClick();
        for (const QChar column : QStringLiteral("121212")) rig.Click(column.digitValue());
        AnswerNextBox(&seen, &rig, [&] {
            resultParent = QApplication::activeModalWidget()->windowHandle()->transientParent();
        });
        rig.Click(1);
        QCOMPARE(seen.title, QStringLiteral("情報"));
        QCOMPARE(resultParent, main);
    }

    void menuStatesFollowStartAndStop() {
        Rig rig;
        QVERIFY((StatesOf(rig.menu()) == MenuStates{true, false, true, true}));
        QVERIFY(rig.menu().Mode1P->isChecked() && !rig.menu().Mode2P->isChecked());
        QVERIFY(rig.menu().Attack1P->isChecked() && !rig.menu().Attack2P->isChecked());
        QVERIFY(rig.menu().Sound->isChecked());
        rig.board.StartClick();
        QVERIFY((StatesOf(rig.menu()) == MenuStates{false, true, false, false}));
        QCOMPARE(rig.game().GameState, u8(kPlaying));
        rig.board.StopClick();
        QVERIFY((StatesOf(rig.menu()) == MenuStates{true, false, true, true}));
        QCOMPARE(rig.game().GameState, u8(kIdle));
    }

    void optionHandlersSetTheirCheckMarks() {
        Rig rig;
        const MainMenu& m = rig.menu();
        m.Mode2P->trigger();  // through the menu: Qt's own flip must not get in the way
        QVERIFY(!m.Mode1P->isChecked() && m.Mode2P->isChecked());
        m.Mode2P->trigger();
        QVERIFY(!m.Mode1P->isChecked() && m.Mode2P->isChecked());
        m.Attack2P->trigger();
        QVERIFY(!m.Attack1P->isChecked() && m.Attack2P->isChecked());
        m.Attack1P->trigger();
        QVERIFY(m.Attack1P->isChecked() && !m.Attack2P->isChecked());
        m.Sound->trigger();
        QVERIFY(!m.Sound->isChecked());
        m.Sound->trigger();
        QVERIFY(m.Sound->isChecked());
    }

    void computerOpensInTheMiddleAtTheFirstTick_data() {
        QTest::addColumn<int>("draw");
        QTest::addColumn<int>("column");
        QTest::newRow("0") << 0 << 3;
        QTest::newRow("1") << 1 << 4;
        QTest::newRow("2") << 2 << 5;
    }

    void computerOpensInTheMiddleAtTheFirstTick() {
        QFETCH(int, draw);
        QFETCH(int, column);
        Rig rig;
        rig.board.Attack2PClick();
        rig.random.values = {std::uint32_t(draw)};
        rig.board.StartClick();
        QCOMPARE(rig.random.asked.front(), 3u);
        QCOMPARE(rig.game().Turn, u8(1));
        rig.Click(1);  // the computer's turn: ignored
        QVERIFY(IsEmpty(rig.game().Board[0][1][6]));
        rig.board.TimerTimer();
        QCOMPARE(rig.game().Board[0][column][6], u8(90));
        QCOMPARE(rig.game().Turn, u8(0));
        QCOMPARE(rig.MonitorLines().size(), 28);
    }

    void computerAnswersAtTheNextTickAndOnlyThen() {
        Rig rig;
        rig.board.StartClick();
        rig.Click(4);
        QCOMPARE(rig.game().Turn, u8(1));
        rig.Click(4);  // not the human's turn
        QVERIFY(IsEmpty(rig.game().Board[0][4][5]));
        rig.board.TimerTimer();
        QCOMPARE(rig.game().Turn, u8(0));
        int riceBalls = 0;
        for (int c = 1; c <= 7; ++c)
            for (int r = 1; r <= 6; ++r) riceBalls += rig.game().Board[0][c][r] == 90;
        QCOMPARE(riceBalls, 1);
        rig.board.TimerTimer();  // the human's turn: no move
        QCOMPARE(rig.MonitorLines().size(), 56);
    }

    void ticksMakeNoMoveOutOfTurnOrOutOfPlay() {
        Rig rig;
        rig.board.Mode2PClick();
        rig.board.Attack2PClick();
        rig.board.StartClick();
        rig.board.TimerTimer();  // two players: the computer never moves
        QCOMPARE(rig.game().Turn, u8(1));
        QCOMPARE(rig.debug->Memo()->toPlainText(), QString());
        rig.Click(3);  // player 2 plays the rice ball
        QCOMPARE(rig.game().Board[0][3][6], u8(90));
    }

    void clicksThatMayNotMove_data() {
        QTest::addColumn<QString>("situation");
        QTest::newRow("no game yet") << "idle";
        QTest::newRow("after stop") << "stopped";
        QTest::newRow("cursor never over a column") << "nocursor";
        QTest::newRow("full column") << "full";
    }

    void clicksThatMayNotMove() {
        QFETCH(QString, situation);
        Rig rig;
        rig.board.Mode2PClick();
        if (situation != "idle") rig.board.StartClick();
        if (situation == "stopped") rig.board.StopClick();
        if (situation == "full") {
            for (int i = 0; i < 6; ++i) rig.Click(2);
            QCOMPARE(rig.game().Board[0][2][1], u8(80 + 10 * (5 % 2)));
        }
        const Game before = rig.game();
        const int soundsBefore = int(rig.sound.names.size());
        if (situation == "nocursor") {
            QCOMPARE(rig.game().CursorCol, u8(0));
            rig.board.FormClick();
        } else {
            rig.MoveTo(QPoint(80, 100));
            QTest::mouseClick(rig.board.View(), Qt::LeftButton, {}, QPoint(80, 100));
        }
        QCOMPARE(rig.game().Board, before.Board);
        QCOMPARE(rig.game().Turn, before.Turn);
        QCOMPARE(int(rig.sound.names.size()), soundsBefore);
    }

    void clickAnywhereDropsIntoTheMarkedColumnAndADoubleClickDropsOnce() {
        Rig rig;
        rig.board.Mode2PClick();
        rig.board.StartClick();
        rig.MoveTo(QPoint(32 * 6 + 3, 40));
        QTest::mouseMove(rig.board.View(), QPoint(5, 40));     // the frame: cursor stays
        QTest::mouseMove(rig.board.View(), QPoint(270, 240));  // the frame on the right
        QCOMPARE(rig.game().CursorCol, u8(6));
        // A double click as Qt delivers it: press, release, double-click press, release.
        const QPoint at(270, 240);
        QTest::mouseClick(rig.board.View(), Qt::LeftButton, {}, at);
        QTest::mouseDClick(rig.board.View(), Qt::LeftButton, {}, at);
        QTest::mouseRelease(rig.board.View(), Qt::LeftButton, {}, at);
        QCOMPARE(rig.game().Board[0][6][6], u8(80));
        QVERIFY(IsEmpty(rig.game().Board[0][6][5]));
        QCOMPARE(rig.game().Turn, u8(1));
    }

    void cursorRowIsRedrawnWithTheCursorOverItsColumn() {
        Rig rig;
        rig.board.FormMouseMove(100, 10);  // no game: nothing
        QCOMPARE(rig.game().CursorCol, u8(0));
        rig.board.StartClick();
        const long presents = rig.board.View()->PresentCount();
        rig.board.FormMouseMove(32 * 3 + 31, 200);
        QCOMPARE(rig.game().CursorCol, u8(3));
        QCOMPARE(rig.board.View()->PresentCount(), presents + 1);
        for (int c = 1; c <= 7; ++c) QCOMPARE(rig.CellCentre(c, 1), TileColour(c == 3 ? 7 : 6));
        QCOMPARE(rig.board.BackBuffer().pixel(32 * 3 + 1, 33),
                 TileColour(6));  // teal part of the cursor
    }

    void monitorToggleKeys_data() {
        QTest::addColumn<int>("modifiers");
        QTest::addColumn<bool>("toggles");
        QTest::newRow("D alone") << int(Qt::NoModifier) << false;
        QTest::newRow("Shift+Ctrl+D") << int(Qt::ShiftModifier | Qt::ControlModifier) << false;
        QTest::newRow("Ctrl+Alt+D") << int(Qt::ControlModifier | Qt::AltModifier) << false;
        QTest::newRow("Ctrl+D") << int(Qt::ControlModifier) << true;
    }

    void monitorToggleKeys() {
        QFETCH(int, modifiers);
        QFETCH(bool, toggles);
        Rig rig;
        rig.board.show();
        QTest::keyClick(&rig.board, Qt::Key_D, Qt::KeyboardModifiers(modifiers));
        QCOMPARE(rig.game().MonitorOn, u8(toggles ? 1 : 0));
        QCOMPARE(rig.debug->isVisible(), toggles);
        QTest::keyClick(&rig.board, Qt::Key_E, Qt::ControlModifier);
        QCOMPARE(rig.game().MonitorOn, u8(toggles ? 1 : 0));
    }

    void monitorClosedByItsCloseBoxThenCtrlD() {
        Rig rig;
        rig.board.show();
        QTest::keyClick(&rig.board, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(rig.debug->isVisible());
        QCOMPARE(rig.debug->windowTitle(), QStringLiteral("MOFU Debug"));
        rig.debug->close();
        QCOMPARE(rig.game().MonitorOn, u8(1));
        QTest::keyClick(&rig.board, Qt::Key_D, Qt::ControlModifier);
        QCOMPARE(rig.game().MonitorOn, u8(0));
        QVERIFY(!rig.debug->isVisible());
        QTest::keyClick(&rig.board, Qt::Key_D, Qt::ControlModifier);
        QVERIFY(rig.debug->isVisible());
    }

    // As the close box does: the program ends though another of its windows is open.
    void closingTheMainWindowEndsTheProgramWhileTheMonitorIsOpen() {
        Rig rig;
        rig.debug->show();
        QTimer::singleShot(0, &rig.board, [&] { rig.board.close(); });
        QTimer safety;
        safety.setSingleShot(true);
        connect(&safety, &QTimer::timeout, [] { QCoreApplication::exit(7); });
        safety.start(5000);
        QCOMPARE(QCoreApplication::exec(), 0);
    }

    // Qt 6.4 crashes on a paste of an empty clipboard; the memo refuses that paste
    // and stays an ordinary editable text box.
    void monitorSurvivesAPasteOfAnEmptyClipboard() {
        Rig rig;
        rig.debug->show();
        QVERIFY(QTest::qWaitForWindowExposed(rig.debug));
        // Offscreen, an empty clipboard is a data object with no format in it, as on X11
        // when no program owns the clipboard.
        QGuiApplication::clipboard()->setMimeData(new QMimeData);
        PasteEveryWay(rig.debug->Memo());
        QGuiApplication::clipboard()->clear();
        PasteEveryWay(rig.debug->Memo());
        QCOMPARE(rig.debug->Memo()->toPlainText(), QString());
        QTest::keyClicks(rig.debug->Memo(), QStringLiteral("typed"));
        QGuiApplication::clipboard()->setText(QStringLiteral(" pasted"));
        QTest::keyClick(rig.debug->Memo(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(rig.debug->Memo()->toPlainText(), QStringLiteral("typed pasted"));
    }

    void startEmptiesTheMonitorAndStopKeepsIt() {
        Rig rig;
        rig.board.Mode2PClick();
        rig.board.StartClick();
        rig.Click(1);
        rig.board.StopClick();
        QCOMPARE(rig.MonitorLines().size(), 28);
        rig.board.StartClick();
        QCOMPARE(rig.debug->Memo()->toPlainText(), QString());
    }

    void animationShowsEachSidesFramesTickByTick() {
        Rig rig;
        rig.board.TimerTimer();  // no game: nothing at all
        QCOMPARE(rig.board.AnimPhase(), u8(0));
        rig.board.Mode2PClick();
        rig.board.StartClick();
        rig.Click(1);
        rig.Click(2);
        const int side0[] = {1, 2, 1, 0, 1};
        const int side1[] = {4, 5, 4, 3, 4};
        for (int tick = 0; tick < 5; ++tick) {
            const long presents = rig.board.View()->PresentCount();
            rig.board.TimerTimer();
            QCOMPARE(rig.board.View()->PresentCount(), presents + 42);
            QCOMPARE(rig.CellCentre(1, 6), TileColour(side0[tick]));
            QCOMPARE(rig.CellCentre(2, 6), TileColour(side1[tick]));
        }
        // The phase goes on across Stop and Start; an empty board still presents 42 times.
        rig.board.StopClick();
        rig.board.TimerTimer();
        QCOMPARE(rig.board.AnimPhase(), u8(1));
        rig.board.StartClick();
        const long presents = rig.board.View()->PresentCount();
        rig.board.TimerTimer();
        QCOMPARE(rig.board.AnimPhase(), u8(2));
        QCOMPARE(rig.board.View()->PresentCount(), presents + 42);
    }

    void fallPresentsOncePerPixelAndLeavesTheHoleTile_data() {
        QTest::addColumn<QString>("before");
        QTest::addColumn<int>("landingRow");
        QTest::addColumn<int>("presents");  // the fall's steps and the landing
        QTest::newRow("empty column") << "" << 6 << 161 + 1;
        QTest::newRow("five pieces") << "33333" << 1 << 1 + 1;
        QTest::newRow("two pieces") << "33" << 4 << 97 + 1;
    }

    void fallPresentsOncePerPixelAndLeavesTheHoleTile() {
        QFETCH(QString, before);
        QFETCH(int, landingRow);
        QFETCH(int, presents);
        Rig rig;
        rig.board.Mode2PClick();
        rig.board.StartClick();
        u8 side = 0;
        for (QChar column : before) rig.board.DropPiece(side ^= 1, u8(column.digitValue()));
        long presentsAtSound = -1;
        rig.sound.onPlay = [&] { presentsAtSound = rig.board.View()->PresentCount(); };
        const long start = rig.board.View()->PresentCount();
        rig.board.DropPiece(1, 3);
        QCOMPARE(presentsAtSound, start);  // the sound comes before the fall
        QCOMPARE(rig.board.View()->PresentCount(), start + presents);
        QCOMPARE(rig.game().Board[0][3][landingRow], u8(90));
        QCOMPARE(rig.game().Board[1][3][landingRow], u8(90));
        for (int r = 1; r <= landingRow; ++r) QCOMPARE(rig.CellCentre(3, r), TileColour(6));
    }

    // Every present of the fall shows the piece one pixel lower, and from the 33rd step on
    // the cell it has wholly left shows the hole again.
    void fallMovesOnePixelPerPresent() {
        Rig rig;
        rig.board.StartClick();
        const int column = 5, frame = 0;  // side 0 in phase 0
        std::vector<QString> wrong;
        int step = 0;
        rig.board.View()->onPresent = [&] {
            const QImage& shown = rig.board.BackBuffer();
            const int x = 32 * column + 16;
            if (step <= 160) {
                if (shown.pixel(x, 32 + step) != TileColour(frame))
                    wrong.push_back(QStringLiteral("step %1: no piece at its top edge").arg(step));
                if (step >= 32 && shown.pixel(x, 32 * (step / 32) + 16) != TileColour(6))
                    wrong.push_back(QStringLiteral("step %1: the cell above is not the hole").arg(step));
            }
            ++step;
        };
        rig.board.DropPiece(0, column);
        rig.board.View()->onPresent = nullptr;
        QCOMPARE(step, 162);
        QCOMPARE(wrong, std::vector<QString>{});
    }

    void soundOncePerDropAndNoneWhenUnchecked() {
        Rig rig;
        rig.board.Mode2PClick();
        rig.board.StartClick();
        rig.Click(1);
        QCOMPARE(rig.sound.names, std::vector<QString>{QStringLiteral("mofu.wav")});
        rig.board.SoundClick();
        rig.Click(2);
        QCOMPARE(rig.sound.names.size(), size_t(1));
        QCOMPARE(rig.game().Board[0][2][6], u8(90));
    }

    void ticksAnimateUnderTheResultBoxWithoutAComputerMove() {
        Rig rig;
        rig.board.StartClick();
        for (u8 c = 1; c <= 3; ++c) StorePiece(rig.game(), 0, c, 6);
        // Counted in presents, 42 a tick: the phase alone comes back to where it was every 4 ticks.
        long presentsBefore = 0, presentsDuring = 0;
        u8 turnDuring = 9;
        BoxSeen seen;
        AnswerNextBox(&seen, &rig, [&] {
            presentsBefore = rig.board.View()->PresentCount();
            QTest::qWait(100);
            presentsDuring = rig.board.View()->PresentCount();
            turnDuring = rig.game().Turn;
        });
        rig.board.Timer()->setInterval(10);
        rig.board.Timer()->start();
        rig.Click(4);  // four in the bottom row
        rig.board.Timer()->stop();
        QCOMPARE(seen.text, QStringLiteral("\"もふ\" が勝ちました。"));
        QVERIFY(presentsDuring - presentsBefore >= 42);
        QCOMPARE(turnDuring, u8(0));  // flipped only after the box is closed
        QCOMPARE(rig.game().Turn, u8(1));
        int riceBalls = 0;
        for (int c = 1; c <= 7; ++c)
            for (int r = 1; r <= 6; ++r) riceBalls += rig.game().Board[0][c][r] == 90;
        QCOMPARE(riceBalls, 0);
    }

    void computerMovesUnderTheVersionBox() {
        Rig rig;
        auto* about = new TAboutBox(&rig.board);
        rig.board.SetAboutBox(about);
        rig.board.StartClick();
        rig.Click(4);
        rig.board.Timer()->setInterval(10);
        rig.board.Timer()->start();
        int riceBallsUnderBox = -1;
        QTimer::singleShot(0, [&] {
            QTest::qWait(100);
            riceBallsUnderBox = 0;
            for (int c = 1; c <= 7; ++c)
                for (int r = 1; r <= 6; ++r) riceBallsUnderBox += rig.game().Board[0][c][r] == 90;
            about->accept();
        });
        rig.board.VarsionClick();
        rig.board.Timer()->stop();
        QCOMPARE(riceBallsUnderBox, 1);
        QCOMPARE(rig.game().Turn, u8(0));
    }

    // The real timer drives the game here, not calls of TimerTimer(): the computer's winning
    // drop opens the result box inside a tick, and the ticks after it must still animate the
    // pieces under the box, also when the version box was open when the computer moved.
    void realTimerAnimatesUnderTheComputersResultBox_data() {
        QTest::addColumn<bool>("underVersionBox");
        QTest::newRow("from the board") << false;
        QTest::newRow("under the version box") << true;
    }

    void realTimerAnimatesUnderTheComputersResultBox() {
        QFETCH(bool, underVersionBox);
        constexpr int kInterval = 20;
        constexpr int kPresentsPerTick = 42;
        Rig rig;
        auto* about = new TAboutBox(&rig.board);
        rig.board.SetAboutBox(about);
        rig.board.StartClick();
        // Three rice balls along the bottom under three mofu pieces: column 4 wins for the computer.
        for (u8 c = 1; c <= 3; ++c) {
            StorePiece(rig.game(), 1, c, 6);
            StorePiece(rig.game(), 0, c, 5);
        }
        rig.Click(7);  // scores the position; the computer is to move
        QCOMPARE(rig.game().Turn, u8(1));

        // Answers the result box only after many intervals, counting the ticks drawn under it.
        QString said;
        long ticksUnderBox = -1;
        u8 turnUnderBox = 9, stateUnderBox = 9;
        QElapsedTimer upFor;
        long presentsAtOpen = 0;
        QTimer watch;
        watch.setInterval(5);
        QObject::connect(&watch, &QTimer::timeout, [&] {
            auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget());
            if (!box) return;
            if (!upFor.isValid()) {
                upFor.start();
                presentsAtOpen = rig.board.View()->PresentCount();
                turnUnderBox = rig.game().Turn;
                stateUnderBox = rig.game().GameState;
                return;
            }
            if (upFor.elapsed() < 20 * kInterval) return;
            watch.stop();
            said = box->text();
            ticksUnderBox = (rig.board.View()->PresentCount() - presentsAtOpen) / kPresentsPerTick;
            box->button(QMessageBox::Ok)->click();
            if (underVersionBox) QTimer::singleShot(0, about, &QDialog::accept);
        });
        watch.start();
        rig.board.Timer()->setInterval(kInterval);
        rig.board.Timer()->start();
        if (underVersionBox) rig.board.VarsionClick();
        QTRY_VERIFY_WITH_TIMEOUT(ticksUnderBox >= 0, 10000);
        rig.board.Timer()->stop();

        QCOMPARE(said, QStringLiteral("\"おむすび\" が勝ちました。"));
        QCOMPARE(stateUnderBox, u8(kOver));
        QCOMPARE(turnUnderBox, u8(1));  // the outer tick flips it once the box is closed
        QVERIFY2(ticksUnderBox >= 3,
                 qPrintable(QStringLiteral("%1 ticks under the box").arg(ticksUnderBox)));
        QCOMPARE(rig.game().Turn, u8(0));
        QCOMPARE(rig.game().Board[0][4][6], u8(90));
        QCOMPARE(rig.MonitorLines().size(), 56);  // no move made by the ticks under the box
    }
};

QTEST_MAIN(GameBoardTest)
#include "game_board_test.moc"
