#include "application.h"

#include <QFont>
#include <QMessageBox>
#include <exception>

namespace mofu {

Application::Application(int& argc, char** argv) : QApplication(argc, argv) {}

bool Application::notify(QObject* receiver, QEvent* event) {
    try {
        return QApplication::notify(receiver, event);
    } catch (const std::exception& error) {
        QMessageBox::critical(activeWindow(), applicationName(), QString::fromUtf8(error.what()));
    } catch (...) {
        QMessageBox::critical(activeWindow(), applicationName(), QStringLiteral("Unknown error."));
    }
    return false;
}

void MapFontNames() {
    QFont::insertSubstitutions(QStringLiteral("ＭＳ Ｐゴシック"),
                               {QStringLiteral("IPAPGothic"), QStringLiteral("IPAGothic")});
    QFont::insertSubstitutions(QStringLiteral("ＤＦＰまるもじ体"),
                               {QStringLiteral("MotoyaLMaru"), QStringLiteral("IPAPGothic")});
}

}  // namespace mofu
