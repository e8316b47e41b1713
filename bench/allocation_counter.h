// Every global operator new of the benchmark program passes through a counter.
#pragma once

#include <cstddef>

namespace mofu {

std::size_t AllocationCount();

}  // namespace mofu
