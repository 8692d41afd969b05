// A real module that is no plug-in: it loads, and exports no VST entry.
extern "C" __attribute__((visibility("default"))) int noEntryProbeAnswer() { return 42; }
