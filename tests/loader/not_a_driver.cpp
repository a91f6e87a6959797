// A shared library that exports some entry point names but no Query_Printer.
extern "C" __attribute__((visibility("default"))) int Plugin_Status(void) { return 7; }
