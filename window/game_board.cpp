#include "game_board.h"
namespace mofu {
TGameBoard::TGameBoard(QWidget* parent) : QMainWindow(parent) {}
}  // namespace mofu
