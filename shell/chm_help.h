// The help launcher: binds our help engine library once at start-up, releases it
// at the end, and asks it to open a help file that lies beside the program.
#pragma once

#include <QString>

class QWidget;

namespace mofu {

class ChmHelp {
public:
    // Loads the engine library by name; no library or no entry point leaves help unbound.
    explicit ChmHelp(const QString& libraryName = QStringLiteral("mofuhelp"));
    ~ChmHelp();
    ChmHelp(const ChmHelp&) = delete;
    ChmHelp& operator=(const ChmHelp&) = delete;

    bool IsBound() const;
    // Opens programDir + fileName at its table of contents; does nothing when unbound.
    void ShowChmHelp(QWidget* owner, const QString& fileName);

private:
    struct Binding;
    Binding* binding_ = nullptr;
};

}  // namespace mofu
