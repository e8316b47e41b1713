/*
 * Drives the game's window, its monitor and its modal boxes with seeded random user events and
 * timer ticks, and checks the game's rules between them. Run queues the first step; a step checks
 * what the last event left, sends one more and queues its successor. When an event opens a modal
 * box, the event filter queues a step one level deeper, which runs in the box's own loop until the
 * box closes. The sending methods work out beforehand what an event may do, then compare. The
 * first failure is kept and winds the storm down.
 */
#include "storm.h"

#include <QAbstractButton>
#include <QAction>
#include <QApplication>
#include <QClipboard>
#include <QDialog>
#include <QMenu>
#include <QMessageBox>
#include <QMimeData>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QWindow>
#include <QtTest>
#include <chrono>
#include <cstdio>
#include <functional>
#include <utility>

#include "window/board_view.h"
#include "window/pictures.h"

namespace mofu::test {
namespace {

// Log drops its oldest line once it holds more than this many.
constexpr std::size_t kRecentEvents = 40;

// Text a person might type or copy: ASCII, Japanese, and line breaks.
const QStringList kSnippets{QStringLiteral("a"),        QStringLiteral("mofu"),
                            QStringLiteral(" "),        QStringLiteral("もふ"),
                            QStringLiteral("おむすび"), QStringLiteral("99 20 "),
                            QStringLiteral("-防御-"),   QStringLiteral("1\n2\n3"),
                            QStringLiteral("\t"),       QStringLiteral("x")};

// CheckInvariants recognises the box by this object name; if the two names differed,
// insideResultBox would stay false.
QString ResultBoxName() {
    return QStringLiteral("ResultBox");
}

}  // namespace

// One seed feeds two generators: gameRandom_ for the game and dice_ for the storm's choices. The
// backdrop is a copy of the back buffer from before the first event. Logging is switched on by
// MOFU_STORM_LOG being set at all, even to nothing.
Storm::Storm(std::uint64_t seed, long events, const QString& helpEngine,
             const QString& helpDirectory)
    : eventsToSend_(events),
      gameRandom_(static_cast<std::uint32_t>(seed ^ 0x6d6f6675u)),
      board_(GameBoardServices{&gameRandom_, &sound_, {}}),
      debug_(new TDebug(&board_)),
      about_(new TAboutBox(&board_)),
      help_(helpEngine, helpDirectory),
      backdrop_(board_.BackBuffer().copy()),
      invariants_(board_, *debug_, backdrop_),
      dice_(seed),
      logEveryEvent_(qEnvironmentVariableIsSet("MOFU_STORM_LOG")) {
    board_.SetDebug(debug_);
    board_.SetAboutBox(about_);
    board_.SetHelp(&help_);
    // The ticks are the storm's own: the timer stays active, so that its activation can be
    // sent at any moment, but it never comes round by itself.
    board_.Timer()->start(std::chrono::hours(24));
    // Slots run in the order they were connected. Connecting after the board is built puts
    // StartSeen behind whatever the board's constructor connected, so that it can read the new
    // game's state.
    connect(board_.Menu().Start, &QAction::triggered, this, [this] { StartSeen(); });
    // On the application object the filter sees the events of every widget, so a box is noticed
    // whoever creates it.
    qApp->installEventFilter(this);
    board_.show();
    // A failure here is merely recorded. The first step of Run then finds it and ends the loop
    // without sending an event.
    if (!QTest::qWaitForWindowExposed(&board_)) Fail(QStringLiteral("the window never showed"));
    if (!help_.IsBound()) Fail(QStringLiteral("the help engine is not bound: ") + helpEngine);
}

// The members are destroyed after this body. With the filter gone, windows hidden during that
// teardown no longer reach boxes_ and figures_ through eventFilter.
Storm::~Storm() {
    qApp->removeEventFilter(this);
}

// The step is queued before the loop starts and runs as its first work; loop_ ends when a step at
// depth 0 finds the storm finished. The result is empty when nothing failed.
QString Storm::Run() {
    PostStep(0);
    loop_.exec();
    CheckInvariants("at the end");
    // Added after the last check, so that it counts too. These are the checks invariants_ made
    // itself; Expect counts its own.
    figures_.invariantsChecked += invariants_.ChecksMade();
    return failure_;
}

// A modal box runs its own event loop; the storm goes on inside it, one level deeper.
bool Storm::eventFilter(QObject* watched, QEvent* event) {
    const QEvent::Type type = event->type();
    if ((type != QEvent::Show && type != QEvent::Hide) || !watched->isWidgetType()) return false;
    auto* widget = static_cast<QWidget*>(watched);
    // Only modal windows count as boxes. Child widgets and ordinary windows show and hide without
    // changing the depth. The filter returns false on each path, so the event still reaches its
    // widget.
    if (!widget->isWindow() || !widget->isModal()) return false;
    if (type == QEvent::Show) {
        // The tick count at this moment lets the Hide branch tell whether ticks arrived while the
        // box was open.
        boxes_.push_back({widget, figures_.ticks});
        // The depth is the size after the push: 1 for the first box, 2 for a box on top of it. The
        // step is queued, not called, because the box's own loop is not running yet while it is
        // being shown.
        PostStep(boxes_.size());
        return false;
    }
    // Looked up by widget and not assumed to be the last one. Hiding a modal window that is not in
    // the list changes nothing. erase() invalidates the iterator, hence the break.
    for (auto open = boxes_.begin(); open != boxes_.end(); ++open) {
        if (open->box != widget) continue;
        ++figures_.boxesAnswered;
        if (figures_.ticks > open->ticksWhenShown) ++figures_.boxesAnsweredUnderTicks;
        boxes_.erase(open);
        break;
    }
    return false;
}

// A queued call runs in whichever event loop is innermost when it is delivered, which is how a
// step gets inside a box. Having this as its context drops the call if the storm is gone by then.
void Storm::PostStep(std::size_t depth) {
    QMetaObject::invokeMethod(
        this, [this, depth] { Step(depth); }, Qt::QueuedConnection);
}

// Suppose Step(0) sends an event that opens a box. The filter queues Step(1), which runs while
// Step(0) is still waiting in SendOneEvent. If Step(1) closes the box, it sees 0 boxes < 1 and
// queues nothing; the handler returns, and Step(0) queues the next Step(0). So one chain of steps
// goes on, at the level of the innermost box.
void Storm::Step(std::size_t depth) {
    // A different count means the step was delivered in the wrong loop, after a box opened or
    // closed unnoticed.
    if (boxes_.size() != depth)
        Fail(QStringLiteral("a step meant for %1 open boxes ran with %2")
                 .arg(depth)
                 .arg(boxes_.size()));
    CheckInvariants("after the event");
    // A failure ends the storm just as reaching the number of events does. Quitting has to wait
    // for depth 0, as the boxes' loops lie inside loop_; until then the open boxes are answered
    // from the innermost outwards.
    const bool finished = !failure_.isEmpty() || figures_.events >= eventsToSend_;
    if (finished && depth == 0) {
        loop_.quit();
        return;
    }
    if (finished) {
        AnswerBox(false);
    } else {
        SendOneEvent();
    }
    // The event closed the box this step ran under: the handler that opened it goes on, and
    // the step that sent that handler's event posts the next one.
    if (boxes_.size() < depth) return;
    PostStep(depth);
}

// Compares the board with the figures kept from the previous call and then stores the new ones, so
// it has to run between any two events for the limits on drops and sounds to hold.
void Storm::CheckInvariants(const char* when) {
    // Worked out anew from the open boxes each time, so it cannot outlast the box.
    facts_.insideResultBox = false;
    for (const OpenBox& open : boxes_)
        facts_.insideResultBox |= open.box && open.box->objectName() == ResultBoxName();
    for (const QString& broken : invariants_.Check(facts_))
        Fail(QStringLiteral("%1: %2").arg(QString::fromLatin1(when), broken));

    // Between two checks at most one drop, and only from an event that may drop; one sound
    // for it when Sound is checked. A Start empties the board.
    const Game& game = board_.State();
    const int pieces = invariants_.Pieces();
    // From 12 pieces, 13 is one drop and 0 is a Start (dropped is -12); both pass. 14 or 5 would
    // fail.
    const int dropped = pieces - piecesBefore_;
    const long sounds = long(sound_.names.size() - soundsBefore_);
    Expect(dropped <= 1 && (dropped >= 0 || pieces == 0),
           QStringLiteral("%1 pieces after %2").arg(pieces).arg(piecesBefore_));
    // dropAllowed_ speaks for the latest event only: SendOneEvent clears it, and Tick and
    // ClickBoard set it again from the state before they send.
    Expect(dropped < 1 || dropAllowed_,
           QStringLiteral("a piece dropped without a click or a tick"));
    // If a drop opens a box, the first step inside it makes this check before sending anything, so
    // the Sound setting read here is still the one the drop met.
    Expect(sounds == (dropped == 1 && board_.Menu().Sound->isChecked() ? 1 : 0),
           QStringLiteral("%1 sounds for %2 drops").arg(sounds).arg(std::max(dropped, 0)));
    if (dropped == 1) ++figures_.drops;
    // Counts the change into kOver, not the state, so a game that stays over through many events
    // is counted once.
    if (stateBefore_ != kOver && game.GameState == kOver) ++figures_.gamesFinished;
    piecesBefore_ = pieces;
    soundsBefore_ = sound_.names.size();
    stateBefore_ = game.GameState;
}

// Keeps the first failure and ignores later ones, so the report names the event where the trouble
// began and not what followed from it.
void Storm::Fail(const QString& what) {
    if (!failure_.isEmpty()) return;
    failure_ = QStringLiteral("event #%1 (%2): %3").arg(figures_.events).arg(Current(), what);
}

// The message is built by the caller even when the condition holds, so it must not rely on the
// failure having happened.
void Storm::Expect(bool holds, const QString& what) {
    ++figures_.invariantsChecked;
    if (!holds) Fail(what);
}

void Storm::Log(const QString& event) {
    if (logEveryEvent_) std::printf("#%ld %s\n", figures_.events, qPrintable(event));
    recent_.push_back(QStringLiteral("#%1 %2").arg(figures_.events).arg(event));
    if (recent_.size() > kRecentEvents) recent_.pop_front();
}

// Gives 0 to n - 1; n must be at least 1. Every call advances dice_, so adding, removing or
// reordering one changes all the later events of a given seed.
int Storm::Roll(int n) {
    return std::uniform_int_distribution<int>(0, n - 1)(dice_);
}

// One user event, or one tick. While a box is up everything is still sent: the box must
// block what a person could not do.
void Storm::SendOneEvent() {
    ++figures_.events;
    dropAllowed_ = false;
    const bool monitorShown = debug_->isVisible();
    // Weights, not percentages: with neither monitor nor box they add up to 77, so a tick has 16
    // chances in 77. A weight of 0 takes an entry out, since no pick is below 0.
    const std::pair<int, std::function<void()>> choices[] = {
        {16, [this] { Tick(); }},
        {18, [this] { MoveMouse(); }},
        {16, [this] { ClickBoard(Qt::LeftButton, false); }},
        {4, [this] { ClickBoard(Qt::LeftButton, true); }},
        {2, [this] { ClickBoard(Roll(2) ? Qt::RightButton : Qt::MiddleButton, false); }},
        {12, [this] { MenuCommand(); }},
        {8, [this] { PressKeyInMainWindow(); }},
        {monitorShown ? 4 : 0, [this] { TypeIntoMonitor(); }},
        {monitorShown ? 2 : 0, [this] { PasteIntoMonitor(); }},
        {1, [this] { ChangeClipboard(); }},
        {monitorShown ? 1 : 0, [this] { CloseMonitorByCloseBox(); }},
        {BoxUp() ? 14 : 0, [this] { AnswerBox(true); }},
    };
    int total = 0;
    for (const auto& choice : choices) total += choice.first;
    int pick = Roll(total);
    // Walks through the weights: a pick of 20 is not below 16, leaves 4, and 4 is below 18, so the
    // mouse moves. send() may return much later, after a box it opened has been answered by steps
    // nested inside it.
    for (const auto& [weight, send] : choices) {
        if (pick < weight) {
            send();
            return;
        }
        pick -= weight;
    }
}

// The timer's own activation, as its interval ending would deliver it. When the window
// takes its ticks through the event queue, the tick is handed over from there at once, so
// that a box it opens runs its loop inside this event, as a person's events do.
void Storm::Tick() {
    // game refers to the live state, so what the tick is judged by is copied out before the tick
    // is sent.
    const Game& game = board_.State();
    const bool computerToMove =
        game.GameState == kPlaying && board_.Menu().Mode1P->isChecked() && game.Turn == 1;
    const int pieces = invariants_.Pieces();
    const u8 phase = board_.AnimPhase();
    const bool animates = game.GameState != kIdle;
    Log(QStringLiteral("tick"));
    ++figures_.ticks;
    dropAllowed_ = computerToMove;
    // The event carries the timer's own id, which is how QTimer recognises it as its own and emits
    // timeout.
    QTimerEvent tick(board_.Timer()->timerId());
    QCoreApplication::sendEvent(board_.Timer(), &tick);
    QCoreApplication::sendPostedEvents(&board_, QEvent::MetaCall);
    const int dropped = invariants_.Pieces() - pieces;
    Expect(dropped == (computerToMove ? 1 : 0),
           QStringLiteral("the tick dropped %1 pieces").arg(dropped));
    // The phase runs 0, 1, 2, 3 and back to 0, one step per tick, and stands still in kIdle. It is
    // not checked for a tick on which the computer moves.
    if (!computerToMove)
        Expect(board_.AnimPhase() == (animates ? (phase + 1) % 4 : phase),
               QStringLiteral("phase %1 after a tick from %2").arg(board_.AnimPhase()).arg(phase));
}

void Storm::MoveMouse() {
    QWindow* window = BoardWindow();
    const QPoint viewAt = board_.View()->mapTo(&board_, QPoint(0, 0));
    // Four moves in five land on the picture; the rest may fall anywhere in the window, the menu
    // bar included.
    const bool overView = Roll(5) != 0;
    const QPoint at = overView ? viewAt + QPoint(Roll(kPictureWidth), Roll(kPictureHeight))
                               : QPoint(Roll(board_.width()), Roll(board_.height()));
    Log(QStringLiteral("mouse move to (%1, %2)").arg(at.x()).arg(at.y()));
    // Has to be read before MouseMove overwrites lastPointer_. Without a change of place there may
    // be no move for the board to follow, so nothing is expected then.
    const bool newPlace = window->mapToGlobal(at) != lastPointer_;
    MouseMove(window, at);
    // Integer division rounds towards zero, so a point 5 pixels left of the view would also give
    // column 0. The view.contains test below rules such points out.
    const int column = (at.x() - viewAt.x()) / kTileSize;
    const QRect view(viewAt, QSize(kPictureWidth, kPictureHeight));
    if (newPlace && !BoxUp() && board_.State().GameState != kIdle && view.contains(at) &&
        column >= kFirstCol && column <= kLastCol)
        Expect(board_.State().CursorCol == column,
               QStringLiteral("the cursor is on column %1").arg(board_.State().CursorCol));
}

// A press away from the pointer's last place first moves it there, as a real mouse does,
// and so may move the column cursor before the click counts.
bool Storm::ClickMayDrop(QPoint at) {
    // Foretells the click from the present state, so it has to be called before the click is sent.
    const Game& game = board_.State();
    int column = game.CursorCol;
    const int overColumn = (at.x() - board_.View()->mapTo(&board_, QPoint(0, 0)).x()) / kTileSize;
    if (BoardWindow()->mapToGlobal(at) != lastPointer_ && overColumn >= kFirstCol &&
        overColumn <= kLastCol)
        column = overColumn;
    // A drop needs no open box, a running game, a person to move (side 0, or either side with two
    // players) and room at the top of the column.
    return !BoxUp() && game.GameState == kPlaying &&
           (board_.Menu().Mode2P->isChecked() || game.Turn == 0) &&
           IsEmpty(game.Board[0][column][kTopRow]);
}

// Anywhere over the picture, the frame included: the drop goes to the cursor's column.
void Storm::ClickBoard(Qt::MouseButton button, bool twice) {
    const QPoint at =
        board_.View()->mapTo(&board_, QPoint(Roll(kPictureWidth), Roll(kPictureHeight)));
    Log(QStringLiteral("%1 %2 at (%3, %4)")
            .arg(twice ? "double click" : "click")
            .arg(button == Qt::LeftButton    ? "left"
                 : button == Qt::RightButton ? "right"
                                             : "middle")
            .arg(at.x())
            .arg(at.y()));
    // Decided before the click, which changes the turn, the cursor and lastPointer_.
    const bool mayDrop = button == Qt::LeftButton && ClickMayDrop(at);
    dropAllowed_ = mayDrop;
    const int pieces = invariants_.Pieces();
    const Game& game = board_.State();
    // Written out beforehand because game changes with the click; a failure should describe the
    // position the click met.
    const QString before = QStringLiteral("GameState %1, Turn %2, %3 player, column %4, %5 box up")
                               .arg(game.GameState)
                               .arg(game.Turn)
                               .arg(board_.Menu().Mode1P->isChecked() ? 1 : 2)
                               .arg(game.CursorCol)
                               .arg(boxes_.size());
    MouseClick(BoardWindow(), button, at, twice);
    // A double click is held to the same count as a single one: one piece at most, however many
    // presses were sent.
    Expect(invariants_.Pieces() - pieces == (mayDrop ? 1 : 0),
           QStringLiteral("the click dropped %1 pieces (%2)")
               .arg(invariants_.Pieces() - pieces)
               .arg(before));
}

// A menu item as a person reaches it: only when it and its submenu are enabled and no box
// is up; otherwise the attempt changes nothing.
void Storm::MenuCommand() {
    const MainMenu& m = board_.Menu();
    struct Item {
        int weight;
        QAction* action;
        QMenu* under;
    };
    const Item items[] = {{6, m.Start, m.Game},           {1, m.Stop, m.Game},
                          {1, m.Mode1P, m.PlayMode},      {1, m.Mode2P, m.PlayMode},
                          {1, m.Attack1P, m.FirstAttack}, {1, m.Attack2P, m.FirstAttack},
                          {1, m.Sound, m.Option},         {1, m.Topic, m.Help},
                          {1, m.Varsion, m.Help}};
    // 14 is the sum of the weights above and must follow them, or the loop below could run past
    // the table. 0 to 5 pick Start, 6 picks Stop and 13 the last item.
    int pick = Roll(14);
    std::size_t index = 0;
    while (pick >= items[index].weight) pick -= items[index++].weight;
    const Item& item = items[index];
    // trigger() takes no notice of an open box or a disabled parent menu, so both are tested here
    // before it is called.
    const bool reachable =
        !BoxUp() && item.action->isEnabled() && item.under->menuAction()->isEnabled();
    Log(QStringLiteral("menu %1%2")
            .arg(item.action->objectName(),
                 reachable ? QString() : QStringLiteral(" (out of reach)")));
    if (!reachable) return;
    const bool soundWas = m.Sound->isChecked();
    // If the item opens a modal box, nested steps answer it inside this call, and the checks below
    // see the state after it has closed.
    item.action->trigger();
    const Game& game = board_.State();
    if (item.action == m.Start) {
        Expect(game.GameState == kPlaying && invariants_.Pieces() == 0 &&
                   debug_->Memo()->document()->isEmpty(),
               QStringLiteral("Start did not give an empty board and monitor"));
    } else if (item.action == m.Stop) {
        Expect(game.GameState == kIdle,
               QStringLiteral("Stop left GameState %1").arg(game.GameState));
    } else if (item.action == m.Mode1P || item.action == m.Mode2P) {
        // Mode1P is read for both items: choosing Mode2P must leave it unchecked. The first attack
        // is checked the same way.
        Expect(m.Mode1P->isChecked() == (item.action == m.Mode1P), QStringLiteral("play mode"));
    } else if (item.action == m.Attack1P || item.action == m.Attack2P) {
        Expect(m.Attack1P->isChecked() == (item.action == m.Attack1P),
               QStringLiteral("first attack"));
    } else if (item.action == m.Sound) {
        Expect(m.Sound->isChecked() != soundWas, QStringLiteral("Sound did not flip"));
    } else if (item.action == m.Topic) {
        const QWidget* viewer = board_.findChild<QWidget*>(QStringLiteral("mofuHelpViewer"));
        Expect(viewer && viewer->isVisible(), QStringLiteral("Help showed no viewer"));
    } else if (item.action == m.Varsion) {
        Expect(!about_->isVisible(), QStringLiteral("the version box is still up"));
    }
}

// Ctrl+D and its near misses and other keys, pastes included, mostly to the main window (a
// person clicks it first), sometimes to whichever window has the focus: the monitor, the
// help viewer or a box.
void Storm::PressKeyInMainWindow() {
    struct Key {
        Qt::Key key;
        Qt::KeyboardModifiers modifiers;
        const char* name;
    };
    // Ctrl+D is listed three times to make it likelier, 3 picks in 16.
    static const Key keys[] = {
        {Qt::Key_D, Qt::ControlModifier, "Ctrl+D"},
        {Qt::Key_D, Qt::ControlModifier, "Ctrl+D"},
        {Qt::Key_D, Qt::ControlModifier, "Ctrl+D"},
        {Qt::Key_D, Qt::NoModifier, "D"},
        {Qt::Key_D, Qt::ShiftModifier | Qt::ControlModifier, "Shift+Ctrl+D"},
        {Qt::Key_D, Qt::ControlModifier | Qt::AltModifier, "Ctrl+Alt+D"},
        {Qt::Key_E, Qt::ControlModifier, "Ctrl+E"},
        {Qt::Key_Return, Qt::NoModifier, "Return"},
        {Qt::Key_Escape, Qt::NoModifier, "Escape"},
        {Qt::Key_Space, Qt::NoModifier, "Space"},
        {Qt::Key_Left, Qt::NoModifier, "Left"},
        {Qt::Key_Tab, Qt::NoModifier, "Tab"},
        {Qt::Key_F1, Qt::NoModifier, "F1"},
        {Qt::Key_5, Qt::ShiftModifier, "Shift+5"},
        {Qt::Key_V, Qt::ControlModifier, "Ctrl+V"},
        {Qt::Key_Insert, Qt::ShiftModifier, "Shift+Insert"},
    };
    const Key& key = keys[Roll(std::size(keys))];
    QWindow* window = BoardWindow();
    // One key in four goes to the focused window. If no window has the focus, the main window is
    // asked to activate and gets the key.
    if (Roll(4) == 0 && QGuiApplication::focusWindow())
        window = QGuiApplication::focusWindow();
    else
        window->requestActivate();
    const bool toMain = window == BoardWindow();
    Log(QStringLiteral("key %1 to %2").arg(QLatin1String(key.name), window->objectName()));
    const bool ctrlD = key.key == Qt::Key_D && key.modifiers == Qt::ControlModifier;
    // The monitor should toggle for exactly Ctrl+D, sent to the main window with no box up. With
    // Shift or Alt added, or in another window, MonitorOn must stay as it was.
    const bool toggles = ctrlD && toMain && !BoxUp();
    const u8 monitorWas = board_.State().MonitorOn;
    const QString textWas = debug_->Memo()->toPlainText();
    // A text field inserts the event's text, not its key code, so the keys that should type
    // something need it supplied here.
    const QString text = key.key == Qt::Key_Space ? QStringLiteral(" ")
                         : key.key == Qt::Key_D && key.modifiers == Qt::NoModifier
                             ? QStringLiteral("d")
                             : QString();
    KeyClick(window, key.key, key.modifiers, text);
    const u8 monitorOn = board_.State().MonitorOn;
    Expect(monitorOn == (toggles ? 1 - monitorWas : monitorWas),
           QStringLiteral("MonitorOn went from %1 to %2").arg(monitorWas).arg(monitorOn));
    if (toggles)
        Expect(debug_->isVisible() == (monitorOn == 1),
               QStringLiteral("Ctrl+D left the monitor shown: %1").arg(debug_->isVisible()));
    // The key may have gone to the monitor itself, so its text is compared here too.
    NoteMonitorText(textWas);
}

void Storm::TypeIntoMonitor() {
    // The monitor's entries have weight 0 while it is hidden, so it has been shown and has a
    // window handle.
    QWindow* window = debug_->windowHandle();
    window->requestActivate();
    const QString textWas = debug_->Memo()->toPlainText();
    const int strokes = 1 + Roll(6);
    QStringList typed;
    for (int i = 0; i < strokes; ++i) {
        // Five of the eight values are editing actions; 5, 6 and 7 type a snippet.
        switch (Roll(8)) {
            case 0:
                KeyClick(window, Qt::Key_Return, {}, QStringLiteral("\r"));
                typed << QStringLiteral("Return");
                break;
            case 1:
                KeyClick(window, Qt::Key_Backspace);
                typed << QStringLiteral("Backspace");
                break;
            case 2:
                KeyClick(window, Qt::Key_A, Qt::ControlModifier);
                typed << QStringLiteral("Ctrl+A");
                break;
            case 3: {
                // Undo, cut, copy, redo.
                static const Qt::Key edits[] = {Qt::Key_Z, Qt::Key_X, Qt::Key_C, Qt::Key_Y};
                static const char* const names[] = {"Ctrl+Z", "Ctrl+X", "Ctrl+C", "Ctrl+Y"};
                const int edit = Roll(4);
                KeyClick(window, edits[edit], Qt::ControlModifier);
                typed << QLatin1String(names[edit]);
                break;
            }
            case 4: {
                // A click somewhere in the text moves the caret there.
                QPlainTextEdit* memo = debug_->Memo();
                // The point is picked in the text area's viewport and mapped to the monitor
                // window, whose coordinates MouseClick expects.
                const QPoint at = memo->viewport()->mapTo(
                    debug_,
                    QPoint(Roll(memo->viewport()->width()), Roll(memo->viewport()->height())));
                MouseClick(window, Qt::LeftButton, at);
                typed << QStringLiteral("click (%1, %2)").arg(at.x()).arg(at.y());
                break;
            }
            default: {
                const QString snippet = kSnippets[Roll(kSnippets.size())];
                // One stroke per character. The key code is Key_A for all but line breaks, since
                // the text carries the real character; "1\n2\n3" becomes five strokes, two of them
                // Return.
                for (QChar c : snippet)
                    KeyClick(window, c == u'\n' ? Qt::Key_Return : Qt::Key_A, {},
                             c == u'\n' ? QStringLiteral("\r") : QString(c));
                typed << QStringLiteral("\"%1\"").arg(snippet);
            }
        }
    }
    // Logged after the strokes because the list is complete only now. One comparison of the text
    // covers them all.
    Log(QStringLiteral("type into the monitor: %1").arg(typed.join(u' ')));
    NoteMonitorText(textWas);
}

void Storm::PasteIntoMonitor() {
    QWindow* window = debug_->windowHandle();
    window->requestActivate();
    const QString textWas = debug_->Memo()->toPlainText();
    // Only worded into the log. A clipboard can offer no data object at all or one without text;
    // both count as empty.
    const bool clipboardEmpty = QGuiApplication::clipboard()->mimeData() == nullptr ||
                                QGuiApplication::clipboard()->text().isEmpty();
    switch (Roll(3)) {
        case 0:
            Log(QStringLiteral("paste Ctrl+V (clipboard empty: %1)").arg(clipboardEmpty));
            KeyClick(window, Qt::Key_V, Qt::ControlModifier);
            break;
        case 1:
            Log(QStringLiteral("paste Shift+Insert (clipboard empty: %1)").arg(clipboardEmpty));
            KeyClick(window, Qt::Key_Insert, Qt::ShiftModifier);
            break;
        default: {
            QPlainTextEdit* memo = debug_->Memo();
            const QPoint at = memo->viewport()->mapTo(debug_, memo->viewport()->rect().center());
            Log(QStringLiteral("paste by middle click (clipboard empty: %1)").arg(clipboardEmpty));
            MouseClick(window, Qt::MiddleButton, at);
        }
    }
    NoteMonitorText(textWas);
}

// Text the user changed in the monitor suspends its line count until the next Start.
void Storm::NoteMonitorText(const QString& before) {
    if (debug_->Memo()->toPlainText() == before) return;
    // A modal box blocks the other windows, so a change of text with one open means that input got
    // through. monitorTyped then stays set until StartSeen clears it.
    Expect(!BoxUp(), QStringLiteral("the monitor took input while a modal box was up"));
    facts_.monitorTyped = true;
    if (logEveryEvent_) std::printf("    (the monitor's text changed)\n");
}

// Text, nothing at all, or a clipboard that is owned but holds no data, as a desktop's
// clipboard looks when no program serves it.
void Storm::ChangeClipboard() {
    QClipboard* clipboard = QGuiApplication::clipboard();
    // One time in five each for clearing and for an object without data, three in five for a
    // snippet.
    switch (Roll(5)) {
        case 0:
            Log(QStringLiteral("clipboard cleared"));
            clipboard->clear();
            return;
        case 1:
            Log(QStringLiteral("clipboard holds no data"));
            // The clipboard takes ownership of the object, so it is not deleted here.
            clipboard->setMimeData(new QMimeData);
            return;
        default: {
            const QString text = kSnippets[Roll(kSnippets.size())];
            Log(QStringLiteral("clipboard set to \"%1\"").arg(text));
            clipboard->setText(text);
        }
    }
}

// The title bar's close box: the window system asks the window to close.
void Storm::CloseMonitorByCloseBox() {
    Log(QStringLiteral("monitor's close box"));
    const u8 monitorWas = board_.State().MonitorOn;
    debug_->windowHandle()->close();
    // Closing hides the window but must leave the flag alone, so MonitorOn may be 1 with the
    // monitor hidden. The next Ctrl+D then turns it to 0.
    Expect(board_.State().MonitorOn == monitorWas,
           QStringLiteral("the close box changed MonitorOn"));
    if (!BoxUp()) Expect(!debug_->isVisible(), QStringLiteral("the close box left the monitor up"));
}

// The innermost box, by its button, Return, Escape, Space on the focused button or its
// close box; at the end of the storm always by its button.
void Storm::AnswerBox(bool anyWay) {
    // Needs at least one open box. The QPointer turns null if the answer destroys the box, which
    // the tests after the switch rely on.
    const QPointer<QWidget> box = boxes_.back().box;
    if (!box) return;
    QWindow* window = box->windowHandle();
    // The version box has a button member of its own; any other box has to be a QMessageBox with
    // an OK button.
    QAbstractButton* ok = box == about_ ? static_cast<QAbstractButton*>(about_->OKButton)
                                        : qobject_cast<QMessageBox*>(box)->button(QMessageBox::Ok);
    const int way = anyWay ? Roll(5) : 0;
    static const char* const ways[] = {"its OK button", "Return", "Escape", "Space",
                                       "its close box"};
    Log(QStringLiteral("answer the %1 by %2").arg(box->objectName(), QLatin1String(ways[way])));
    switch (way) {
        case 0:
            MouseClick(window, Qt::LeftButton, ok->mapTo(box, ok->rect().center()));
            break;
        case 1:
            KeyClick(window, Qt::Key_Return, {}, QStringLiteral("\r"));
            break;
        case 2:
            KeyClick(window, Qt::Key_Escape);
            break;
        case 3:
            // Space presses the button that has the focus, and OK is the only one.
            KeyClick(window, Qt::Key_Space, {}, QStringLiteral(" "));
            break;
        default:
            window->close();
    }
    // Gone or hidden both mean that the answer worked.
    if (!box || !box->isVisible()) return;
    if (way == 3 && !ok->hasFocus()) return;  // Space goes to the focused button only
    // When the way was picked at random, this failure makes the next step a finishing one, which
    // calls again with anyWay false and uses the button. If even that leaves the box up, done(0)
    // below ends its loop so that the outer steps can go on.
    Fail(QStringLiteral("the %1 is still up").arg(box->objectName()));
    // The storm must end even so.
    if (auto* dialog = qobject_cast<QDialog*>(box); dialog && !anyWay) dialog->done(0);
}

// Runs on each trigger of Start and resets what later checks go by: who moved first, and that the
// monitor's text is the game's own again. Attack1P checked means that side 0 begins.
void Storm::StartSeen() {
    facts_.started = true;
    facts_.firstMover = board_.State().Turn;
    facts_.monitorTyped = false;
    Expect(facts_.firstMover == (board_.Menu().Attack1P->isChecked() ? 0 : 1),
           QStringLiteral("Start gave the first move to side %1").arg(facts_.firstMover));
}

// Input is sent to the native window and not to a widget, so Qt's own routing, with its focus and
// modal blocking, decides who gets it.
QWindow* Storm::BoardWindow() const {
    return board_.windowHandle();
}

void Storm::MouseMove(QWindow* window, QPoint at) {
    // Stored before the event goes out, because a handler may run nested steps that move the
    // pointer on; storing it afterwards would bring back an old place.
    lastPointer_ = window->mapToGlobal(at);
    qt_handleMouseEvent(window, at, lastPointer_, Qt::NoButton, Qt::NoButton, QEvent::MouseMove,
                        Qt::NoModifier, int(++mouseTime_));
}

// Press and release; twice at the same moment makes the second press a double click.
// Later clicks come long after, so that they are never taken for one.
void Storm::MouseClick(QWindow* window, Qt::MouseButton button, QPoint at, bool twice) {
    lastPointer_ = window->mapToGlobal(at);
    // A press can close and destroy the window, so it is checked again before the release and
    // before a second press.
    const QPointer<QWindow> target(window);
    // Together with the step after the loop this leaves 2000 ms between one click and the next,
    // while both presses of a double click carry the same time.
    mouseTime_ += 1000;
    for (int press = 0; press < (twice ? 2 : 1) && target; ++press) {
        qt_handleMouseEvent(target, at, lastPointer_, button, button, QEvent::MouseButtonPress,
                            Qt::NoModifier, int(mouseTime_));
        if (!target) break;
        // The first button argument is what is still held after the event: the button itself on a
        // press, none on a release.
        qt_handleMouseEvent(target, at, lastPointer_, Qt::NoButton, button,
                            QEvent::MouseButtonRelease, Qt::NoModifier, int(mouseTime_));
    }
    mouseTime_ += 1000;
}

void Storm::KeyClick(QWindow* window, Qt::Key key, Qt::KeyboardModifiers modifiers,
                     const QString& text) {
    const QPointer<QWindow> target(window);
    qt_handleKeyEvent(target, QEvent::KeyPress, key, modifiers, text);
    // The press alone may close the window, as Escape does to a box; then there is nothing left to
    // send the release to.
    if (target) qt_handleKeyEvent(target, QEvent::KeyRelease, key, modifiers, text);
}

}  // namespace mofu::test
