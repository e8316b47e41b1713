// What must hold between any two user events, whatever the user did: walls and pieces of
// the grid, the state table of the game and its menus, the monitor's text, the options'
// check marks and the picture on the screen.
#pragma once

#include <QImage>
#include <QStringList>

#include "window/debug_window.h"
#include "window/game_board.h"

namespace mofu::test {

// What the storm knows that the window does not say.
struct StormFacts {
    bool started = false;          // a Start has been made
    u8 firstMover = 0;             // the Turn that the last Start set
    bool insideResultBox = false;  // a drop is waiting for its result box: Turn not flipped yet
    bool monitorTyped = false;     // the user changed the monitor's text since the last Start
};

class StormInvariants {
  public:
    // `backdrop` is what the window shows when no game is on.
    StormInvariants(TGameBoard& board, TDebug& debug, QImage backdrop);

    // Every invariant, in order; returns the broken ones (empty when all hold).
    QStringList Check(const StormFacts& facts);

    int Pieces() const;  // on the board, both sides
    long ChecksMade() const { return checksMade_; }

  private:
    void Expect(bool holds, const QString& what);
    void CheckGrid(const StormFacts& facts);
    void CheckStateTable(const StormFacts& facts);
    void CheckOptions();
    void CheckMonitor(const StormFacts& facts);
    void CheckPicture();

    TGameBoard& board_;
    TDebug& debug_;
    QImage backdrop_;
    QStringList broken_;
    long checksMade_ = 0;
    int piecesAtLastDump_ = -1;  // the monitor's last 28 lines are compared once per drop
};

}  // namespace mofu::test
