// placeholder: replaced by the rules work
#include "result.h"
namespace mofu {
u8 CheckResult(const Game&) { return kGoesOn; }
}  // namespace mofu
