// A library that loads but has no help entry point.
extern "C" __attribute__((visibility("default"))) int NotTheHelpEntry() {
    return 0;
}
