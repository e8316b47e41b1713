#include "game_board.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QKeyEvent>
#include <QLayout>
#include <QTimer>
#include <algorithm>

#include "board_view.h"
#include "companion_windows.h"
#include "debug_window.h"
#include "own_title_bar.h"
#include "pictures.h"
#include "platform/sound/drop_sound.h"
#include "platform/wayland/title_bars.h"
#include "platform/x11/exact_size.h"
#include "platform/x11/screen_placement.h"

namespace mofu {
TGameBoard::TGameBoard(GameBoardServices services, QWidget* parent)
    : QMainWindow(parent), random_(services.random), sound_(services.sound) {
    setObjectName(QStringLiteral("GameBoard"));
    setWindowTitle(QStringLiteral("もふつみき"));
    if (!random_) {
        ownRandom_ = std::make_unique<ClockRandom>();
        random_ = ownRandom_.get();
    }
    if (!sound_) {
        ownSound_ = std::make_unique<DropSound>();
        sound_ = ownSound_.get();
    }
    new CompanionWindows(this);
    new ScreenPlacement(this, ScreenPlacement::Rule::kCentre, ScreenPlacement::When::kFirstShowing);
    KeepExactSize(this);
    menu_ = BuildMainMenu(this);
    ConnectMenu();
    FormCreate();
    const bool ownTitleBar =
        services.ownTitleBar.has_value() ? *services.ownTitleBar : TitleBarsLeftToProgram();
    if (ownTitleBar) titleBar_ = new OwnTitleBar(this);

    // The timer runs from the window's creation to the end of the program.
    timer_ = new QTimer(this);
    timer_->setInterval(1000);
    // Queued, so that a tick runs outside the timer's own activation: Qt does not fire a
    // timer again while its handler runs, and a tick that opens the result box must
    // still let the next ticks animate the pieces underneath it.
    connect(timer_, &QTimer::timeout, this, &TGameBoard::TimerTimer, Qt::QueuedConnection);
    timer_->start();
    // Get the drop sound ready a moment after the window is up, so that opening the audio
    // device does not hold up the first picture; a drop before then loads it itself.
    QTimer::singleShot(1000, this, [this] { sound_->Preload(QStringLiteral("mofu.wav")); });
}

TGameBoard::~TGameBoard() = default;

void TGameBoard::FormCreate() {
    // The client area is the 288 x 256 picture; the menu bar adds its own height.
    backBuffer_ = QImage(kPictureWidth, kPictureHeight, QImage::Format_RGB32);
    backBuffer_.fill(palette().button().color());
    view_ = new BoardView(backBuffer_, this);
    setCentralWidget(view_);
    layout()->setSizeConstraint(QLayout::SetFixedSize);
    view_->onMouseMove = [this](int x, int y) { FormMouseMove(x, y); };
    view_->onClick = [this] { FormClick(); };

    backdrop_ = FitBackdrop(LoadBitmap(QStringLiteral("mofudemo.bmp")));
    const QImage tileSheet =
        LoadBitmap(QStringLiteral("mofupatn.bmp"), {kTileSize * kTileCount, kTileSize});
    for (int i = 0; i < kTileCount; ++i)
        imgList_.Add(tileSheet.copy(kTileSize * i, 0, kTileSize, kTileSize),
                     QColor::fromRgb(kMaskColour));

    animFrames_ = {{{0, 1, 2, 1}, {3, 4, 5, 4}}};
    animPhase_ = 0;
    ShowBackdrop();
    InitOnCreate(game_);
    if (ownRandom_) ownRandom_->SeedFromClock();
}

void TGameBoard::DrawTile(int tile, int x, int y) {
    view_->Drawn(imgList_.Draw(backBuffer_, x, y, tile));
}

void TGameBoard::Present() {
    view_->Present();
}

void TGameBoard::ShowBackdrop() {
    std::copy_n(backdrop_.constBits(), backdrop_.sizeInBytes(), backBuffer_.bits());
    view_->Drawn(backBuffer_.rect());
    Present();
}

// Tile 8 in all 72 cells, tile 6 over it in the 42 playing cells; no piece, no cursor.
void TGameBoard::DrawEmptyBoard() {
    for (int r = 0; r < kGridRows; ++r) {
        DrawTile(kFrameTile, 0, kTileSize * r);
        for (int c = kFirstCol; c <= kLastCol; ++c) {
            DrawTile(kFrameTile, kTileSize * c, kTileSize * r);
            if (r >= kTopRow && r <= kBottomRow)
                DrawTile(kEmptyCellTile, kTileSize * c, kTileSize * r);
        }
        DrawTile(kFrameTile, kTileSize * (kGridCols - 1), kTileSize * r);
    }
    Present();
}

// FormKeyDown: only Ctrl+D, with neither Shift nor Alt, toggles the monitor.
void TGameBoard::keyPressEvent(QKeyEvent* event) {
    const auto held =
        event->modifiers() & (Qt::ControlModifier | Qt::ShiftModifier | Qt::AltModifier);
    if (event->key() != Qt::Key_D || held != Qt::ControlModifier) {
        QMainWindow::keyPressEvent(event);
        return;
    }
    if (game_.MonitorOn == 0) {
        game_.MonitorOn = 1;
        if (Debug) ShowInFront(Debug);
    } else {
        game_.MonitorOn = 0;
        if (Debug) Debug->close();
    }
}

// FormShow: the monitor comes back with the main window when it was toggled on.
void TGameBoard::showEvent(QShowEvent* event) {
    QMainWindow::showEvent(event);
    // A window restored from the taskbar brings back what was open itself: FormShow is the
    // window being shown by the program.
    if (game_.MonitorOn == 1 && Debug && !event->spontaneous()) ShowUnminimised(Debug);
}

// The main window's closing ends the program, whatever other window is open.
void TGameBoard::closeEvent(QCloseEvent* event) {
    QMainWindow::closeEvent(event);
    if (event->isAccepted()) QCoreApplication::quit();
}

}  // namespace mofu
