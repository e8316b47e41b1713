// placeholder: replaced by the help work
#include "chm_help.h"

namespace mofu {
struct ChmHelp::Binding {};
ChmHelp::ChmHelp(const QString&) {}
ChmHelp::~ChmHelp() = default;
bool ChmHelp::IsBound() const { return false; }
void ChmHelp::ShowChmHelp(QWidget*, const QString&) {}
}  // namespace mofu
