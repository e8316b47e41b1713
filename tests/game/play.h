// Setting up positions for the game tests: moves played as the game plays them, boards drawn
// as pictures, and a layer's playing field read back as a table.
#pragma once

#include <array>
#include <ostream>
#include <string_view>

#include "game/board.h"
#include "game/random_source.h"

namespace mofu {

// A started game: tables set, grid reset, no piece.
Game NewGame();

// One drop as the game makes it: landing row, piece into both layers, then both layers
// scored (layer 0 first). The column must not be full.
void Drop(Game& game, u8 side, u8 col, RandomSource& random);

// Digits are columns, dropped by `firstSide`, the other side, `firstSide` again and so on:
// "435" drops side 0 into 4, side 1 into 3 and side 0 into 5.
void PlayMoves(Game& game, std::string_view moves, RandomSource& random, u8 firstSide = 0);

// Six rows of seven characters, top row first: 'x' side 0's piece, 'o' side 1's, '.' empty.
// The pieces go into both layers of a started game; nothing is scored.
using Picture = std::array<std::string_view, kPlayRows>;
Game GameFromPicture(const Picture& picture);

// Layer `layer`'s playing cells, rows top to bottom, columns left to right.
using Field = std::array<std::array<int, kPlayCols>, kPlayRows>;
Field FieldOf(const Game& game, u8 layer);

void PrintTo(const Candidate& record, std::ostream* out);

}  // namespace mofu
