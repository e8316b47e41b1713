// The help launcher: binds our help engine library once at start-up, releases it
// at the end, and asks it to open a help file that lies beside the program.
#pragma once

#include <QString>
#include <memory>

class QWidget;

namespace mofu {

class ChmHelp {
  public:
    // Loads the engine library by name, beside the program first, then in the system's
    // library path; no library or no entry point leaves help unbound, and Help does nothing.
    // `programDirectory` stands in for the directory of the program's own file (tests).
    explicit ChmHelp(const QString& libraryName = QStringLiteral("mofuhelp"),
                     const QString& programDirectory = QString());
    ~ChmHelp();
    ChmHelp(const ChmHelp&) = delete;
    ChmHelp& operator=(const ChmHelp&) = delete;

    bool IsBound() const;
    // Opens programDirectory + fileName at its table of contents; does nothing when unbound.
    void ShowChmHelp(QWidget* owner, const QString& fileName);

    // The directory of the running program's own file, with its trailing separator.
    static QString OwnProgramDirectory();

  private:
    struct Binding;
    std::unique_ptr<Binding> binding_;
};

}  // namespace mofu
