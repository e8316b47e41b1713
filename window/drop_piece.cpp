// One move: the sound, the fall drawn pixel by pixel, the piece stored, both
// layers scored again, the monitor written, and the result announced.
#include <QAction>
#include <QMenu>
#include <QMessageBox>
#include <QPlainTextEdit>

#include "debug_window.h"
#include "game/evaluation.h"
#include "game/evaluation_dump.h"
#include "game/move_choice.h"
#include "game/result.h"
#include "game_board.h"
#include "pictures.h"
#include "own_title_bar.h"
#include "platform/x11/exact_size.h"
#include "platform/x11/screen_placement.h"

namespace mofu {
namespace {

QString ResultMessage(u8 result) {
    switch (result) {
        case kSide0Wins:
            return QStringLiteral("\"もふ\" が勝ちました。");
        case kSide1Wins:
            return QStringLiteral("\"おむすび\" が勝ちました。");
        default:
            return QStringLiteral("\"引き分け\" でした。");
    }
}

// The platform's information box, centred on the screen (not over the window that asked).
class ResultBox final : public QMessageBox {
  public:
    ResultBox(const QString& text, QWidget* parent)
        : QMessageBox(QMessageBox::Information, QStringLiteral("情報"), text, QMessageBox::Ok,
                      parent),
          placement_(new ScreenPlacement(this, ScreenPlacement::Rule::kCentre,
                                         ScreenPlacement::When::kFirstShowing, true)) {
        KeepExactSize(this);
        if (OwnTitleBar::On(parent)) new OwnTitleBar(this);
    }

  protected:
    void showEvent(QShowEvent* event) override {
        QMessageBox::showEvent(event);  // sizes the box to its text
        placement_->Showing();
    }

  private:
    ScreenPlacement* placement_;
};

}  // namespace

void TGameBoard::DropPiece(u8 side, u8 column) {
    // Callers never ask for a full column or one outside the field; ignore such a call.
    if (side > 1 || column < kFirstCol || column > kLastCol) return;
    const u8 landing = LandingRow(game_, column);
    if (landing == 0) return;

    if (menu_.Sound->isChecked()) sound_->PlayAsync(QStringLiteral("mofu.wav"));

    const int x = kTileSize * column;
    const int tile = animFrames_[side][animPhase_];
    const int steps = kTileSize * (landing - 1);
    for (int i = 0; i <= steps; ++i) {
        DrawTile(tile, x, kTileSize + i);
        // The cell the piece has wholly left gets the empty hole back.
        if (i >= kTileSize) DrawTile(kEmptyCellTile, x, kTileSize * (i / kTileSize));
        Present();
    }
    DrawTile(kEmptyCellTile, x, kTileSize * landing);
    Present();

    StorePiece(game_, side, column, landing);
    EvaluateLayer(game_, 0, *random_);
    EvaluateLayer(game_, 1, *random_);
    DumpEvaluation();
    const u8 result = CheckResult(game_);
    if (result == kGoesOn) return;

    game_.GameState = kOver;
    ShowResult(result);
    menu_.Start->setEnabled(true);
    menu_.PlayMode->setEnabled(true);
    menu_.FirstAttack->setEnabled(true);
}

void TGameBoard::ShowResult(u8 result) {
    // Modal: its own event loop keeps the timer ticking (animation only, the game is over).
    ResultBox box(ResultMessage(result), this);
    box.setObjectName(QStringLiteral("ResultBox"));
    box.exec();
}

void TGameBoard::ComputerMove() {
    DropPiece(1, ChooseComputerColumn(game_, *random_));
}

void TGameBoard::DumpEvaluation() {
    if (!Debug) return;
    for (const std::string& line : DumpEvaluationLines(game_))
        Debug->Memo()->appendPlainText(QString::fromStdString(line));
}

}  // namespace mofu
