// Compiled into every fuzz target: AddressSanitizer reads these at start-up (unused in other
// builds), and ASAN_OPTIONS adds to them. GCC's runtime (up to 13) intercepts __tls_get_addr
// and takes some of glibc's dynamic TLS blocks (the GL driver's threads have them) for ones
// carrying a header glibc no longer writes; the leak check's tracer then now and then crashes
// scanning those bogus ranges at exit. The engine keeps nothing in dynamic TLS, and the leak
// check itself stays on.
extern "C" const char* __asan_default_options() { return "intercept_tls_get_addr=0"; }
