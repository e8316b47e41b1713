// The two-layer cell grid, the direction steps, the piece codes and the game's
// state variables. Plain data: a default-constructed Game holds what the
// program holds at load (every value zero), so a test can make a fresh one.
#pragma once

#include <array>
#include <cstdint>

namespace mofu {

using u8 = std::uint8_t;  // cells, scores, positions and flags: unsigned 8-bit, wrapping

// The grid is 9 columns by 8 rows; the outer ring is wall, the inside is the 7 x 6 field.
inline constexpr int kGridCols = 9;
inline constexpr int kGridRows = 8;
inline constexpr u8 kFirstCol = 1;
inline constexpr u8 kLastCol = 7;
inline constexpr u8 kTopRow = 1;
inline constexpr u8 kBottomRow = 6;
inline constexpr int kPlayCols = kLastCol - kFirstCol + 1;
inline constexpr int kPlayRows = kBottomRow - kTopRow + 1;
static_assert(kPlayCols == 7 && kPlayRows == 6);
static_assert(kGridCols == kPlayCols + 2 && kGridRows == kPlayRows + 2);

// Cell codes. Anything below kOccupied is an empty cell holding its score.
inline constexpr u8 kWall = 99;
inline constexpr u8 kOccupied = 80;
inline constexpr u8 kBaseScore = 20;

inline constexpr bool IsEmpty(u8 cell) {
    return cell < kOccupied;
}
inline constexpr bool IsOccupied(u8 cell) {
    return cell >= kOccupied;
}

// Board[layer][column][row]: layer outermost, row innermost.
using GridLayer = std::array<std::array<u8, kGridRows>, kGridCols>;
using Grid = std::array<GridLayer, 2>;

// The eight directions, clockwise from up; d and d + 4 are opposite.
inline constexpr std::array<std::int32_t, 8> kDirCol{0, 1, 1, 1, 0, -1, -1, -1};
inline constexpr std::array<std::int32_t, 8> kDirRow{-1, -1, 0, 1, 1, 1, 0, -1};
inline constexpr std::array<std::int32_t, 2> kPieceCode{80, 90};
static_assert([] {
    for (int d = 0; d < 4; ++d)
        if (kDirCol[d + 4] != -kDirCol[d] || kDirRow[d + 4] != -kDirRow[d]) return false;
    return true;
}());
static_assert(kPieceCode[0] >= kOccupied && kPieceCode[1] >= kOccupied && kPieceCode[0] != kWall &&
              kPieceCode[1] != kWall);

// One candidate move of a layer: the landing cell of a column and its corrected score.
struct Candidate {
    u8 Score = 0;
    u8 Col = 0;
    u8 Row = 0;
    friend bool operator==(const Candidate&, const Candidate&) = default;
};
using CandidateLayer = std::array<Candidate, kPlayCols>;
using CandidateTable = std::array<CandidateLayer, 2>;

enum : u8 { kIdle = 0, kPlaying = 1, kOver = 2 };                      // GameState
enum : u8 { kSide0Wins = 0, kSide1Wins = 1, kDraw = 2, kGoesOn = 3 };  // CheckResult

// All of the game's state, one instance per game window.
struct Game {
    Grid Board{};
    std::array<std::int32_t, 8> DirCol{};
    std::array<std::int32_t, 8> DirRow{};
    std::array<std::int32_t, 2> PieceCode{};
    u8 GameState = 0;
    u8 Turn = 0;
    u8 CursorCol = 0;
    u8 MonitorOn = 0;
    CandidateTable Candidates{};
    CandidateTable RankBuffer{};  // scratch of the ranking; means nothing between calls

    // A cell holds side s's piece when it equals that side's code, widened.
    bool HoldsPiece(u8 cell, u8 side) const {
        return static_cast<std::int32_t>(cell) == PieceCode[side];
    }
};

// The part of window creation that sets the game's tables and state:
// direction steps, piece codes, GameState 0, MonitorOn 0. Turn and CursorCol keep their values.
void InitOnCreate(Game& game);

// Start of a game: both layers to wall, then the 42 playing cells to the base score.
void ResetGrid(Game& game);

// The lowest free row of a playing column in layer 0 (0 when the column is full).
u8 LandingRow(const Game& game, u8 col);

// Writes side's piece code into (col, row) of both layers.
void StorePiece(Game& game, u8 side, u8 col, u8 row);

}  // namespace mofu
