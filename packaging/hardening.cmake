# Debian's hardening flags, as dpkg-buildflags gives them with
# hardening=+all, for every program of the host build: they cost the frame
# nothing measurable, and the tests then check the code that ships.
option(FLAGWAVE_HARDEN "Build with Debian's hardening flags" ON)

# The sanitizers check memory themselves, and miss what the fortified calls
# do.
if(NOT FLAGWAVE_HARDEN OR FLAGWAVE_SANITIZE OR FLAGWAVE_FUZZ)
  return()
endif()

add_compile_options(-fstack-protector-strong -Wformat -Werror=format-security -fPIE)
# The fortified calls need the optimiser; without it glibc only warns. An
# option, not a definition, so that the DOS build does not take it too.
add_compile_options($<$<CONFIG:Release,RelWithDebInfo,MinSizeRel>:-D_FORTIFY_SOURCE=2>)
add_link_options(-pie -Wl,-z,relro -Wl,-z,now)
