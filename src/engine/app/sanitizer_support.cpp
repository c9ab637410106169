// Sanitizer builds only: libraries are never unloaded. The GL driver (Mesa, LLVM) keeps a few
// allocations until the process ends and unloads itself when the display closes, so by the
// time the leak checker reports them their code is no longer mapped: the stacks come out
// unsymbolised and tools/lsan.supp cannot name the driver. With dlclose a no-op the driver
// stays mapped, its leaks are named and suppressed, and a leak of ours still fails the run.
#ifdef LONGSHOT_SANITIZE
extern "C" __attribute__((visibility("default"))) int dlclose(void*) {
    return 0;
}
#endif
