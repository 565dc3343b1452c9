// Linked into every program of the build (CMakeLists.txt: the game, the tools, the tests, the
// fuzz targets, the benchmarks): AddressSanitizer reads these defaults at start-up (unused in
// builds without it), and ASAN_OPTIONS adds to them.
// intercept_tls_get_addr=0: GCC's (up to 13) and clang's (up to 16) AddressSanitizer runtimes
// alike intercept __tls_get_addr and take some of glibc's dynamic TLS blocks (the GL driver's
// threads have them) for ones carrying a header glibc no longer writes; the leak check's tracer
// then now and then crashes scanning those bogus ranges at exit (in a libFuzzer target, in its
// own leak detection too). The engine keeps nothing in dynamic TLS, and the leak check itself
// stays on.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
