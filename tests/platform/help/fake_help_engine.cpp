// A help engine that opens nothing and remembers how it was asked.
#include "fake_help_engine.h"

#include <deque>
#include <string>

#include "platform/help/help_engine_api.h"

namespace {

struct Recorded {
    FakeHelpCall call;
    std::u16string path;
};

// A deque leaves its elements in place when more are appended, so pointers from FakeHelpCallAt
// stay good.
std::deque<Recorded>& Calls() {
    static std::deque<Recorded> calls;
    return calls;
}

}  // namespace

extern "C" __attribute__((visibility("default"))) QWidget* MofuHtmlHelp(QWidget* owner,
                                                                        const char16_t* path,
                                                                        std::uint32_t command,
                                                                        std::uintptr_t data) {
    // The text is copied, and path set only once the record is in the deque: a short string can
    // hold its characters inside itself, so moving it would leave an earlier pointer behind.
    Recorded& recorded = Calls().emplace_back(Recorded{{owner, nullptr, command, data}, path});
    recorded.call.path = recorded.path.c_str();
    return nullptr;
}

extern "C" __attribute__((visibility("default"))) int FakeHelpCallCount() {
    return static_cast<int>(Calls().size());
}

extern "C" __attribute__((visibility("default"))) const FakeHelpCall* FakeHelpCallAt(int index) {
    return &Calls().at(static_cast<std::size_t>(index)).call;
}
