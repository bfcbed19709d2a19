# Debian's cross compilers for aarch64 (g++-aarch64-linux-gnu), the tests run under qemu-user
# (qemu-aarch64, package qemu-user) with the target's libraries from /usr/aarch64-linux-gnu.
#
# With CURVATRIX_ARM64_SYSROOT (the arm64 preset) the whole program: Qt, GoogleTest and GMP
# come from Debian's arm64 packages unpacked there (scripts/arm64-sysroot.sh makes it), Qt's
# code generators (moc, rcc, uic) are the host's, and qemu loads the program's libraries,
# the C library included, from the sysroot.
set(CMAKE_SYSTEM_NAME Linux)
set(CMAKE_SYSTEM_PROCESSOR aarch64)
set(CMAKE_C_COMPILER aarch64-linux-gnu-gcc)
set(CMAKE_CXX_COMPILER aarch64-linux-gnu-g++)
set(CMAKE_FIND_ROOT_PATH /usr/aarch64-linux-gnu)
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
find_program(CURVATRIX_QEMU qemu-aarch64 REQUIRED)
# The program is built with branch protection: its pointer authentication is checked with
# qemu's own cipher, which runs four times faster than the architecture's.
set(qemu ${CURVATRIX_QEMU} -cpu max,pauth-impdef=on)
set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L /usr/aarch64-linux-gnu)

# The compiler checks configure projects of their own: they see the sysroot too.
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES CURVATRIX_ARM64_SYSROOT)
if(CURVATRIX_ARM64_SYSROOT)
  set(sysroot ${CURVATRIX_ARM64_SYSROOT})
  if(NOT EXISTS ${sysroot}/.curvatrix-sysroot)
    message(FATAL_ERROR "No arm64 sysroot in ${sysroot}: make it with scripts/arm64-sysroot.sh "
      "(scripts/test.sh does)")
  endif()
  # Found there, after the cross compiler's own C library and C++ runtime.
  list(APPEND CMAKE_FIND_ROOT_PATH ${sysroot})
  # Its header folders, searched as a native compiler searches its own (GMP's gmp.h is in
  # the multiarch one), and the libraries Qt's libraries need in turn, found there at link
  # time. Set on every configuration, not cached: a tree configured before keeps up.
  set(libs ${sysroot}/usr/lib/aarch64-linux-gnu:${sysroot}/lib/aarch64-linux-gnu)
  foreach(lang C CXX)
    set(CMAKE_${lang}_STANDARD_INCLUDE_DIRECTORIES
      ${sysroot}/usr/include/aarch64-linux-gnu ${sysroot}/usr/include)
    set(CMAKE_${lang}_STANDARD_LIBRARIES "-Wl,-rpath-link,${libs}")
  endforeach()
  # The host's Qt of the same version runs the code generators.
  set(QT_HOST_PATH /usr)
  set(QT_HOST_PATH_CMAKE_DIR /usr/lib/${CMAKE_HOST_SYSTEM_PROCESSOR}-linux-gnu/cmake)
  # qemu finds a file the program opens in the sysroot, but Qt looks for its plugin folder
  # by its status first, which qemu takes from the host: the folder is named outright.
  set(CMAKE_CROSSCOMPILING_EMULATOR ${qemu} -L ${sysroot}
    -E QT_PLUGIN_PATH=${sysroot}/usr/lib/aarch64-linux-gnu/qt6/plugins)
endif()
