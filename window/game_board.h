// The main window: the board picture, the menus, the game's state machine, the
// human's and the computer's moves, the piece animation and the monitor's feed.
// It owns the game state and calls into the pure game code for every rule.
#pragma once

#include <QImage>
#include <QMainWindow>
#include <QPointer>
#include <array>
#include <memory>
#include <optional>

#include "debug_window.h"
#include "game/board.h"
#include "game/random_source.h"
#include "main_menu.h"
#include "platform/files/image_list.h"
#include "platform/sound/sound_player.h"
#include "window/about_box.h"

class QTimer;

namespace mofu {

class BoardView;
class OwnTitleBar;
class ChmHelp;

// What the window draws on and asks for; tests replace them.
struct GameBoardServices {
    RandomSource* random = nullptr;  // null: the program's clock-seeded generator
    SoundPlayer* sound = nullptr;    // null: the real drop sound
    // Whether the window draws its own title bar; empty: where the desktop leaves title bars
    // to the program.
    std::optional<bool> ownTitleBar;
};

class TGameBoard : public QMainWindow {
    Q_OBJECT
  public:
    // Runs FormCreate; throws PictureError when a picture cannot be used.
    explicit TGameBoard(GameBoardServices services = {}, QWidget* parent = nullptr);
    ~TGameBoard() override;

    // The other windows, created after this one.
    void SetDebug(TDebug* debug) { Debug = debug; }
    void SetAboutBox(TAboutBox* aboutBox) { AboutBox = aboutBox; }
    void SetHelp(ChmHelp* help) { Help = help; }

    // Menu handlers.
    void StartClick();
    void StopClick();
    void ExitClick();
    void Mode1PClick();
    void Mode2PClick();
    void Attack1PClick();
    void Attack2PClick();
    void SoundClick();
    void TopicClick();
    void VarsionClick();

    // Window and timer handlers.
    void FormMouseMove(int x, int y);
    void FormClick();
    void TimerTimer();

    // The game's operations.
    void DropPiece(u8 side, u8 column);
    void ComputerMove();
    void ShowBackdrop();
    void DumpEvaluation();

    // For tests and the entry.
    Game& State() { return game_; }
    const MainMenu& Menu() const { return menu_; }
    const QImage& BackBuffer() const { return backBuffer_; }
    BoardView* View() const { return view_; }
    OwnTitleBar* TitleBar() const { return titleBar_; }
    QTimer* Timer() const { return timer_; }
    u8 AnimPhase() const { return animPhase_; }
    const ImageList& Tiles() const { return imgList_; }

  protected:
    void keyPressEvent(QKeyEvent* event) override;  // FormKeyDown
    void showEvent(QShowEvent* event) override;     // FormShow
    void closeEvent(QCloseEvent* event) override;

  private:
    void FormCreate();
    void ConnectMenu();
    void DrawTile(int tile, int x, int y);
    void Present();
    void DrawEmptyBoard();
    void AnimationStep();
    void ComputerTurn();
    bool OnePlayer() const;
    void ShowResult(u8 result);

    Game game_;
    std::unique_ptr<ClockRandom> ownRandom_;
    std::unique_ptr<SoundPlayer> ownSound_;
    RandomSource* random_;
    SoundPlayer* sound_;

    MainMenu menu_;
    ImageList imgList_{32, 32};
    QImage backdrop_;
    QImage backBuffer_;
    BoardView* view_ = nullptr;
    OwnTitleBar* titleBar_ = nullptr;  // null where the desktop draws the title bar
    QTimer* timer_ = nullptr;
    std::array<std::array<std::int32_t, 4>, 2> animFrames_{};
    u8 animPhase_ = 0;

    QPointer<TDebug> Debug;
    QPointer<TAboutBox> AboutBox;
    ChmHelp* Help = nullptr;
};

}  // namespace mofu
