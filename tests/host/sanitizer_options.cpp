// The host tests run a JVM in the process: it uses SIGSEGV for its own checks, so the
// sanitizer must leave that signal to it, and it keeps its allocations (the VM's own and
// those of the zip readers it opens the jar with) to the end of the process. These
// replace the test support's weak defaults, so they repeat its TLS setting.
extern "C" const char* __asan_default_options() {
    return "handle_segv=0:allow_user_segv_handler=1:intercept_tls_get_addr=0";
}
extern "C" const char* __lsan_default_suppressions() {
    return "leak:libjvm.so\nleak:libjava.so\nleak:libzip.so\nleak:libz.so\n";
}
