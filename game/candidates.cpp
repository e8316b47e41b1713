#include "candidates.h"

#include "walk.h"

namespace mofu {

namespace {

inline constexpr int kRight = 2;
inline constexpr int kLeft = 6;
inline constexpr u8 kExactly40 = 40;
inline constexpr u8 kHorizontalPenalty = 5;
inline constexpr u8 kAboveBonus = 10;

Candidate& RecordOfColumn(CandidateLayer& layer, u8 col) {
    return layer[col - kFirstCol];
}

}  // namespace

void FillCandidates(Game& game, u8 side) {
    for (u8 c = kFirstCol; c <= kLastCol; ++c) {
        Candidate& record = RecordOfColumn(game.Candidates[side], c);
        record = {0, c, 0};
        for (u8 r = kTopRow; r <= kBottomRow; ++r)
            if (IsEmpty(game.Board[side][c][r])) record = {game.Board[side][c][r], c, r};
    }
}

void LowerExactly40Candidates(Game& game, u8 side) {
    const PieceWalker walker(game, side, side);
    for (Candidate& record : game.Candidates[side]) {
        if (record.Score != kExactly40) continue;
        for (int d : {kRight, kLeft}) {
            const WalkEnd end = walker.Walk(record.Col, record.Row, d);
            // The walk stays in the candidate's row (1 to 6), so the cell below its end exists.
            const u8 below = game.Board[side][end.Col][end.Row + 1];
            if (end.Run >= 1 && IsEmpty(below))
                record.Score = static_cast<u8>(record.Score - kHorizontalPenalty);
        }
    }
}

void CorrectByCellAbove(Game& game, u8 side) {
    for (Candidate& record : game.Candidates[side]) {
        if (record.Row == 0) continue;  // a full column has no cell above its candidate
        const u8 above = game.Board[side][record.Col][record.Row - 1];  // the wall over row 1
        if (above < kThreatScore || IsOccupied(above)) continue;
        record.Score = side == 0 ? kMarkedDown : static_cast<u8>(record.Score + kAboveBonus);
    }
}

void CorrectByBlockerVerdict(Game& game) {
    for (const Candidate& blocker : game.Candidates[0]) {
        if (blocker.Score != kMarkedDown) continue;
        // Layer 0 was rebuilt just before, so its columns are 1 to 7; the test only keeps a
        // stale table (such as the one Start leaves) from indexing outside layer 1's records.
        if (blocker.Col < kFirstCol || blocker.Col > kLastCol) continue;
        Candidate& own = RecordOfColumn(game.Candidates[1], blocker.Col);
        if (own.Score < kThreatScore) own.Score = kMarkedDown;
    }
}

}  // namespace mofu
