/*
 * Turns a game's two layers into lines of text. Each layer gives a heading, a blank line, 8 grid
 * rows, three candidate lines and a closing blank, so 14 lines, or 28 for both.
 */
#include "evaluation_dump.h"

namespace mofu {
namespace {

// Two digits at least, then one space: 0 is "00 ", 6 is "06 ", 20 is "20 ", 100 is "100 ".
void AppendNumber(std::string& line, u8 value) {
    if (value <= 9) line += '0';
    line += std::to_string(value);
    line += ' ';
}

// The member pointer picks the field, so the score, column and row lines list the records in the
// same order and can be read downwards.
std::string CandidateLine(const CandidateLayer& records, u8 Candidate::*field) {
    std::string line = "++ ";
    for (const Candidate& record : records) AppendNumber(line, record.*field);
    return line;
}

}  // namespace

std::vector<std::string> DumpEvaluationLines(const Game& game) {
    static const char* const kHeadings[2] = {"-防御------------------", "-攻撃-"};
    std::vector<std::string> lines;
    lines.reserve(kDumpLinesPerDrop);
    for (int layer = 0; layer < 2; ++layer) {
        lines.emplace_back(kHeadings[layer]);
        lines.emplace_back();
        for (int r = 0; r < kGridRows; ++r) {
            std::string line;
            // The grid is indexed column first, so a printed row steps through c with r fixed; the
            // surrounding wall cells are printed too.
            for (int c = 0; c < kGridCols; ++c) AppendNumber(line, game.Board[layer][c][r]);
            lines.push_back(std::move(line));
        }
        lines.push_back(CandidateLine(game.Candidates[layer], &Candidate::Score));
        lines.push_back(CandidateLine(game.Candidates[layer], &Candidate::Col));
        lines.push_back(CandidateLine(game.Candidates[layer], &Candidate::Row));
        lines.emplace_back();
    }
    return lines;
}

}  // namespace mofu
