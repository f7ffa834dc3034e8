// Built into the programs and the GL test programs of the AddressSanitizer
// build only: defaults for the sanitizer runtime, so that every run of that
// build, by hand or by the tests, ends with a leak check that works.
//
// intercept_tls_get_addr=0: up to GCC 13 the runtime's __tls_get_addr
// interceptor takes a dynamic TLS block that happens to start 16 bytes into
// a page for one with the header glibc dropped in 2.25, and reads the two
// words before it as a range to scan. LeakSanitizer's tracer then dies on
// that bogus range at exit ("Tracer caught signal 11"), and no leak check
// happens. Whether a block lands there depends on the heap's history (a run
// that finds no settings file allocates differently). Without the
// interceptor, the dynamic TLS of the GL driver's threads is not scanned;
// nothing of ours lives there.
extern "C" const char* __asan_default_options()
{
    return "intercept_tls_get_addr=0";
}
