// The program's entry: answers --help and --version, binds the help engine, names the
// application, creates the three windows in their order, runs the event loop until the
// main window closes.
#include <QMessageBox>

#include "application.h"
#include "command_line.h"
#include "platform_choice.h"
#include "window/about_box.h"
#include "platform/help/chm_help.h"
#include "window/icons.h"
#include "window/debug_window.h"
#include "window/game_board.h"
#include "window/pictures.h"

int main(int argc, char** argv) {
    if (const auto text = mofu::InformationAsked(argc, argv))
        return mofu::PrintToStandardOutput(*text) ? 0 : 1;

    mofu::PreferSessionPlatform();
    // The toolkit sees the program's name and no argument (see command_line.h).
    static char fallbackName[] = "mofu";
    char* toolkitArgv[] = {argc > 0 && argv[0] != nullptr ? argv[0] : fallbackName, nullptr};
    int toolkitArgc = 1;
    mofu::Application app(toolkitArgc, toolkitArgv);
    mofu::ChmHelp help;  // bound before the windows, released after them
    app.setWindowIcon(mofu::MofuIcon());
    mofu::MapFontNames();
    QApplication::setFont(
        QFont(QStringLiteral("ＭＳ Ｐゴシック"), QApplication::font().pointSize()));

    std::unique_ptr<mofu::TGameBoard> gameBoard;
    try {
        gameBoard = std::make_unique<mofu::TGameBoard>();
    } catch (const mofu::PictureError& error) {
        QMessageBox::critical(nullptr, mofu::Application::Title(), QString::fromUtf8(error.what()));
        return 1;
    }
    auto* debug = new mofu::TDebug(gameBoard.get());
    auto* aboutBox = new mofu::TAboutBox(gameBoard.get());
    gameBoard->SetDebug(debug);
    gameBoard->SetAboutBox(aboutBox);
    gameBoard->SetHelp(&help);

    gameBoard->show();
    const int exitCode = app.exec();
    gameBoard.reset();
    return exitCode;
}
