// The game's control: menu commands, the state machine, the column cursor, the
// human's click and the order of work at every timer tick.
#include <QAction>
#include <QMenu>
#include <QPlainTextEdit>

#include "debug_window.h"
#include "game/board.h"
#include "game/move_choice.h"
#include "game_board.h"
#include "pictures.h"
#include "window/about_box.h"
#include "platform/help/chm_help.h"

namespace mofu {
void TGameBoard::ConnectMenu() {
    const auto on = [this](QAction* item, void (TGameBoard::*handler)()) {
        connect(item, &QAction::triggered, this, handler);
    };
    on(menu_.Start, &TGameBoard::StartClick);
    on(menu_.Stop, &TGameBoard::StopClick);
    on(menu_.Exit, &TGameBoard::ExitClick);
    on(menu_.Mode1P, &TGameBoard::Mode1PClick);
    on(menu_.Mode2P, &TGameBoard::Mode2PClick);
    on(menu_.Attack1P, &TGameBoard::Attack1PClick);
    on(menu_.Attack2P, &TGameBoard::Attack2PClick);
    on(menu_.Sound, &TGameBoard::SoundClick);
    on(menu_.Topic, &TGameBoard::TopicClick);
    on(menu_.Varsion, &TGameBoard::VarsionClick);
}

bool TGameBoard::OnePlayer() const {
    return menu_.Mode1P->isChecked();
}

void TGameBoard::StartClick() {
    DrawEmptyBoard();
    ResetGrid(game_);
    SeedOpening(game_, *random_);
    game_.GameState = kPlaying;
    menu_.Start->setEnabled(false);
    menu_.Stop->setEnabled(true);
    menu_.FirstAttack->setEnabled(false);
    menu_.PlayMode->setEnabled(false);
    game_.Turn = menu_.Attack1P->isChecked() ? 0 : 1;
    if (Debug) Debug->ClearMemo();
}

void TGameBoard::StopClick() {
    game_.GameState = kIdle;
    menu_.Start->setEnabled(true);
    menu_.Stop->setEnabled(false);
    menu_.FirstAttack->setEnabled(true);
    menu_.PlayMode->setEnabled(true);
    ShowBackdrop();
    Present();
}

void TGameBoard::ExitClick() {
    close();
}

void TGameBoard::Mode1PClick() {
    menu_.Mode1P->setChecked(true);
    menu_.Mode2P->setChecked(false);
}

void TGameBoard::Mode2PClick() {
    menu_.Mode1P->setChecked(false);
    menu_.Mode2P->setChecked(true);
}

void TGameBoard::Attack1PClick() {
    menu_.Attack1P->setChecked(true);
    menu_.Attack2P->setChecked(false);
}

void TGameBoard::Attack2PClick() {
    menu_.Attack1P->setChecked(false);
    menu_.Attack2P->setChecked(true);
}

void TGameBoard::SoundClick() {
    menu_.Sound->setChecked(!menu_.Sound->isChecked());
}

void TGameBoard::TopicClick() {
    if (Help) Help->ShowChmHelp(this, QStringLiteral("mofu.chm"));
}

void TGameBoard::VarsionClick() {
    if (AboutBox) AboutBox->exec();
}

// The column cursor follows the mouse over the playing columns while a game is shown.
void TGameBoard::FormMouseMove(int x, int /*y*/) {
    if (game_.GameState == kIdle) return;
    const int column = x / kTileSize;
    if (column < kFirstCol || column > kLastCol) return;
    game_.CursorCol = static_cast<u8>(column);
    for (int c = kFirstCol; c <= kLastCol; ++c) {
        DrawTile(kEmptyCellTile, kTileSize * c, kTileSize * kTopRow);
        if (c == game_.CursorCol) DrawTile(kCursorTile, kTileSize * c, kTileSize * kTopRow);
    }
    Present();
}

// A click drops into the column the cursor last marked, wherever it lands.
void TGameBoard::FormClick() {
    const bool mayMove = game_.GameState == kPlaying && (OnePlayer() ? game_.Turn == 0 : true);
    if (!mayMove) return;
    if (!IsEmpty(game_.Board[0][game_.CursorCol][kTopRow]))
        return;  // full column, or no cursor yet
    DropPiece(game_.Turn, game_.CursorCol);
    game_.Turn = static_cast<u8>((game_.Turn + 1) % 2);
}

void TGameBoard::TimerTimer() {
    AnimationStep();
    ComputerTurn();
}

// Every piece shows its side's next frame; one present per playing cell.
void TGameBoard::AnimationStep() {
    if (game_.GameState == kIdle) return;
    animPhase_ = static_cast<u8>((animPhase_ + 1) % 4);
    for (int r = kTopRow; r <= kBottomRow; ++r)
        for (int c = kFirstCol; c <= kLastCol; ++c) {
            const u8 cell = game_.Board[0][c][r];
            for (u8 side = 0; side < 2; ++side)
                if (game_.HoldsPiece(cell, side))
                    DrawTile(animFrames_[side][animPhase_], kTileSize * c, kTileSize * r);
            Present();
        }
}

// Turn flips after the computer's drop, also when that drop ended the game.
void TGameBoard::ComputerTurn() {
    if (game_.GameState != kPlaying || !OnePlayer() || game_.Turn != 1) return;
    ComputerMove();
    game_.Turn = static_cast<u8>((game_.Turn + 1) % 2);
}

}  // namespace mofu
