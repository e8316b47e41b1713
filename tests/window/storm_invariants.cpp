/*
 * Checks a game window by comparing what it holds in several places that must agree: the grid, the
 * state and menus, the monitor's text and the back buffer. Check empties the list of broken rules
 * and runs the five groups in turn; each reports through Expect, so one call can return several
 * failures. StormFacts brings in what the window cannot tell, such as who moved first, and the
 * expected turn, piece counts and menu states are worked out from it. One value outlives a call:
 * the piece count at which the monitor's text was last compared.
 */
#include "storm_invariants.h"

#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>
#include <QTextBlock>
#include <cstdlib>

#include "game/evaluation_dump.h"
#include "game/result.h"
#include "window/board_view.h"
#include "window/pictures.h"
#include "window_test_support.h"

namespace mofu::test {
namespace {

bool IsWallCell(int c, int r) {
    return c == 0 || c == kGridCols - 1 || r == 0 || r == kGridRows - 1;
}

// Counts in layer 0 only; CheckGrid separately demands that layer 1 holds the same pieces.
int CountOf(const Game& game, u8 code) {
    int count = 0;
    for (int c = kFirstCol; c <= kLastCol; ++c)
        for (int r = kTopRow; r <= kBottomRow; ++r) count += game.Board[0][c][r] == code;
    return count;
}

// The tiles a playing cell may show: the hole (a landing cell keeps it until the next
// tick), a frame of the piece's side, and in the top row the cursor.
bool MayShow(u8 cell, int row, QRgb shown) {
    // Colours identify tiles here because each test tile has its own, and its centre, where the
    // caller samples, is never teal.
    const auto is = [shown](int tile) { return shown == TileColour(tile); };
    if (is(kEmptyCellTile) || (row == kTopRow && is(kCursorTile))) return true;
    // The first piece code owns tiles 0 to 2 and the second 3 to 5. Any other code gives -1, which
    // leaves only the hole or the cursor as acceptable.
    const int firstFrame = cell == kPieceCode[0] ? 0 : cell == kPieceCode[1] ? 3 : -1;
    return firstFrame >= 0 && (is(firstFrame) || is(firstFrame + 1) || is(firstFrame + 2));
}

}  // namespace

// The board and the monitor are held by reference and must outlive this object.
StormInvariants::StormInvariants(TGameBoard& board, TDebug& debug, QImage backdrop)
    : board_(board), debug_(debug), backdrop_(std::move(backdrop)) {}

int StormInvariants::Pieces() const {
    const Game& game = board_.State();
    return CountOf(game, u8(kPieceCode[0])) + CountOf(game, u8(kPieceCode[1]));
}

// A broken rule is recorded and checking goes on; the count of checks runs on over the whole life
// of the object.
void StormInvariants::Expect(bool holds, const QString& what) {
    ++checksMade_;
    if (!holds) broken_ << what;
}

QStringList StormInvariants::Check(const StormFacts& facts) {
    broken_.clear();
    CheckGrid(facts);
    CheckStateTable(facts);
    CheckOptions();
    CheckMonitor(facts);
    CheckPicture();
    return broken_;
}

void StormInvariants::CheckGrid(const StormFacts& facts) {
    const Game& game = board_.State();
    // Each flag gathers a rule over the whole grid, so many bad cells still give one message.
    bool wallsIntact = true, layersAgree = true, stacked = true, onlyPieceCodes = true;
    for (int layer = 0; layer < 2; ++layer)
        for (int c = 0; c < kGridCols; ++c)
            for (int r = 0; r < kGridRows; ++r) {
                const u8 cell = game.Board[layer][c][r];
                // Before the first Start the grid is as loaded: all zero, no walls yet.
                if (!facts.started)
                    wallsIntact &= cell == 0;
                else if (IsWallCell(c, r))
                    wallsIntact &= cell == kWall;
            }
    for (int c = kFirstCol; c <= kLastCol; ++c) {
        bool pieceAbove = false;
        // Runs from the top row down: once a piece is seen, each cell below it must be occupied.
        // Empty, piece, empty fails at the third cell.
        for (int r = kTopRow; r <= kBottomRow; ++r) {
            const u8 top = game.Board[0][c][r], bottom = game.Board[1][c][r];
            // Two empty cells need not hold the same code, but two occupied ones must.
            layersAgree &= IsOccupied(top) == IsOccupied(bottom) && (IsEmpty(top) || top == bottom);
            onlyPieceCodes &= IsEmpty(top) || top == kPieceCode[0] || top == kPieceCode[1];
            stacked &= !pieceAbove || IsOccupied(top);
            pieceAbove |= IsOccupied(top);
        }
    }
    Expect(wallsIntact, QStringLiteral("the wall ring is not intact in both layers"));
    Expect(layersAgree, QStringLiteral("the two layers do not hold the same pieces"));
    Expect(onlyPieceCodes, QStringLiteral("a playing cell holds a code that is no piece"));
    Expect(stacked, QStringLiteral("a piece floats above an empty cell"));

    const int side0 = CountOf(game, u8(kPieceCode[0])), side1 = CountOf(game, u8(kPieceCode[1]));
    // Sides alternate, so the first mover is level or one ahead. With side 1 first, counts of 3
    // and 4 give a lead of 1 and pass; 4 and 3 give -1 and fail.
    const int lead = facts.firstMover == 0 ? side0 - side1 : side1 - side0;
    Expect(std::abs(side0 - side1) <= 1 && (lead == 0 || lead == 1),
           QStringLiteral("piece counts %1 and %2 do not fit side %3 moving first")
               .arg(side0)
               .arg(side1)
               .arg(facts.firstMover));
}

void StormInvariants::CheckStateTable(const StormFacts& facts) {
    const Game& game = board_.State();
    const MainMenu& m = board_.Menu();
    Expect(game.GameState <= kOver && (facts.started || game.GameState == kIdle),
           QStringLiteral("GameState %1 impossible here").arg(game.GameState));

    // Start, Stop, Play Mode, First Attack. A drop that ended the game gives the first and
    // the last two back only after its result box is closed.
    struct Enabled {
        bool start, stop, playMode, firstAttack;
    };
    // These starting values are the ones for kIdle; the branches below replace them for a game
    // being played or over.
    Enabled expected{true, false, true, true};
    if (game.GameState == kPlaying || (game.GameState == kOver && facts.insideResultBox))
        expected = {false, true, false, false};
    else if (game.GameState == kOver)
        expected = {true, true, true, true};
    const Enabled shown{m.Start->isEnabled(), m.Stop->isEnabled(), m.PlayMode->isEnabled(),
                        m.FirstAttack->isEnabled()};
    Expect(shown.start == expected.start && shown.stop == expected.stop &&
               shown.playMode == expected.playMode && shown.firstAttack == expected.firstAttack,
           QStringLiteral("menu states %1%2%3%4 do not fit GameState %5")
               .arg(shown.start)
               .arg(shown.stop)
               .arg(shown.playMode)
               .arg(shown.firstAttack)
               .arg(game.GameState));
    Expect(m.Exit->isEnabled() && m.Sound->isEnabled() && m.Topic->isEnabled() &&
               m.Varsion->isEnabled() && m.Mode1P->isEnabled() && m.Mode2P->isEnabled() &&
               m.Attack1P->isEnabled() && m.Attack2P->isEnabled(),
           QStringLiteral("an item that is always enabled is disabled"));

    // Turn flips after every drop, the one that ended the game included.
    const int drops = Pieces() - (facts.insideResultBox ? 1 : 0);
    // With side 1 first and four pieces down, Turn must be 1. While the result box of that fourth
    // drop is up, only three count, so Turn must still be 0, the side that made it.
    Expect(!facts.started || game.Turn == (facts.firstMover + drops) % 2,
           QStringLiteral("Turn %1 after %2 drops with side %3 first")
               .arg(game.Turn)
               .arg(drops)
               .arg(facts.firstMover));

    // The result is worked out afresh from the position. Outside kIdle the test cuts both ways: a
    // finished position may not still be playing, nor an open one be over.
    const u8 result = CheckResult(game);
    Expect(game.GameState == kIdle || (game.GameState == kPlaying) == (result == kGoesOn),
           QStringLiteral("GameState %1 with result %2").arg(game.GameState).arg(result));
    Expect(board_.AnimPhase() <= 3, QStringLiteral("AnimPhase %1").arg(board_.AnimPhase()));
}

void StormInvariants::CheckOptions() {
    const MainMenu& m = board_.Menu();
    Expect(m.Mode1P->isChecked() != m.Mode2P->isChecked(),
           QStringLiteral("not exactly one play mode checked"));
    Expect(m.Attack1P->isChecked() != m.Attack2P->isChecked(),
           QStringLiteral("not exactly one first attack checked"));
}

void StormInvariants::CheckMonitor(const StormFacts& facts) {
    const Game& game = board_.State();
    // The rule runs one way: a visible monitor needs MonitorOn at 1, but a hidden one may have
    // either value.
    Expect(game.MonitorOn <= 1 && (!debug_.isVisible() || game.MonitorOn == 1),
           QStringLiteral("monitor shown %1 with MonitorOn %2")
               .arg(debug_.isVisible())
               .arg(game.MonitorOn));
    if (facts.monitorTyped) {
        // Forgetting the count makes the comparison run again once the text is the game's own,
        // even if the number of pieces is the same as before.
        piecesAtLastDump_ = -1;
        return;
    }
    const QTextDocument* text = debug_.Memo()->document();
    // An empty QTextDocument still reports one block, so it has to be counted as zero lines here.
    const int lines = text->isEmpty() ? 0 : text->blockCount();
    const int pieces = Pieces();
    Expect(lines == kDumpLinesPerDrop * pieces,
           QStringLiteral("the monitor holds %1 lines after %2 drops").arg(lines).arg(pieces));
    // A wrong line count has just been reported, and the block arithmetic below relies on a right
    // one.
    if (pieces == 0 || pieces == piecesAtLastDump_ || lines != kDumpLinesPerDrop * pieces) return;
    // After a drop: its lines are the last, and nothing since has changed what they show.
    piecesAtLastDump_ = pieces;
    bool same = true;
    // Blocks are numbered from 0: after three drops of 28 lines, the last drop begins at block 56.
    QTextBlock block = text->findBlockByNumber(lines - kDumpLinesPerDrop);
    for (const std::string& line : DumpEvaluationLines(game)) {
        same &= block.text() == QString::fromStdString(line);
        block = block.next();
    }
    Expect(same, QStringLiteral("the monitor's last 28 lines are not the last drop's"));
}

void StormInvariants::CheckPicture() {
    const Game& game = board_.State();
    const QImage& shown = board_.BackBuffer();
    // With no game on, the whole image must equal the backdrop, and there are no tiles to sample.
    if (game.GameState == kIdle) {
        Expect(shown == backdrop_, QStringLiteral("no game on, and the backdrop is not shown"));
        return;
    }
    bool framed = true, cellsFit = true;
    for (int c = 0; c < kGridCols; ++c)
        for (int r = 0; r < kGridRows; ++r) {
            // One pixel per cell is enough, taken at the tile's middle: with 32-pixel tiles,
            // column 2, row 3 is read at (80, 112).
            const QRgb centre =
                shown.pixel(kTileSize * c + kTileSize / 2, kTileSize * r + kTileSize / 2);
            if (IsWallCell(c, r))
                framed &= centre == TileColour(kFrameTile);
            else
                cellsFit &= MayShow(game.Board[0][c][r], r, centre);
        }
    Expect(framed, QStringLiteral("the frame is not drawn round the board"));
    Expect(cellsFit, QStringLiteral("a cell shows a tile that does not fit what it holds"));
}

}  // namespace mofu::test
