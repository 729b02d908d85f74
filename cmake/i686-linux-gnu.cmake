# The programs for 32-bit x86 Linux, cross-built with Debian's compilers:
#   cmake --toolchain cmake/i686-linux-gnu.cmake -S . -B build-i686
set(TALIX_CROSS_TRIPLE i686-linux-gnu)
set(TALIX_CROSS_QEMU qemu-i386)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
# qemu-i386 (7.2) hangs the child of a dynamically linked program's fork,
# which the test harness starts every program with: everything is linked
# static.
set(CMAKE_EXE_LINKER_FLAGS_INIT -static)
