// What the fake help engine library records of each call, read back by the tests.
#pragma once

#include <cstdint>

class QWidget;

struct FakeHelpCall {
    QWidget* owner;
    const char16_t* path;  // valid until the library is unloaded
    std::uint32_t command;
    std::uintptr_t data;
};

// Exported by the fake engine beside its help entry point.
using FakeHelpCallCountFn = int (*)();
using FakeHelpCallAtFn = const FakeHelpCall* (*)(int index);
