# The hardening Debian builds its packages with (dpkg-buildflags): checked
# buffer functions, a stack protector, a read-only relocation table resolved
# at start, and position-independent executables. For every target below the
# top folder, the vendored interpreter included.
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
include(CheckPIESupported)
check_pie_supported()
# Checked functions need the optimiser (a Debug build would only warn), and
# the sanitizers bring checks of their own that the checked variants bypass.
if(NOT CMAKE_CXX_FLAGS MATCHES "-fsanitize")
  add_compile_options("$<$<NOT:$<CONFIG:Debug>>:-Wp,-D_FORTIFY_SOURCE=2>")
endif()
add_compile_options(-fstack-protector-strong -fstack-clash-protection)
add_link_options(-Wl,-z,relro -Wl,-z,now)
