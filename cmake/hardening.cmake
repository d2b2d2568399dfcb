# The hardening that Debian builds its packages with (dpkg-buildflags with hardening=+all): stack
# protector, fortified C library calls, format checks, and a read-only relocation table bound at
# start. Every program of the build gets it, so the tests run what the package ships. The sanitizer
# and fuzzing builds go without: their own checks replace it, and fortified calls hide accesses
# from AddressSanitizer. WebAssembly has neither a stack protector nor relocations to protect.
if(NOT LUMARE_HARDEN OR LUMARE_SANITIZE OR LUMARE_TSAN OR LUMARE_FUZZ OR EMSCRIPTEN)
  return()
endif()
add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security)
# The fortified calls need the optimizer: a Debug build has none.
add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-U_FORTIFY_SOURCE;-D_FORTIFY_SOURCE=2>")
add_link_options(LINKER:-z,relro LINKER:-z,now)
