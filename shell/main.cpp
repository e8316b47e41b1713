#include <QApplication>

#include "window/game_board.h"

int main(int argc, char** argv) {
    QApplication app(argc, argv);
    mofu::TGameBoard board;
    board.show();
    return app.exec();
}
