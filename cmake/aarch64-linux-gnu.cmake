# The programs for 64-bit ARM Linux, cross-built with Debian's compilers:
#   cmake --toolchain cmake/aarch64-linux-gnu.cmake -S . -B build-aarch64
set(TALIX_CROSS_TRIPLE aarch64-linux-gnu)
set(TALIX_CROSS_QEMU qemu-aarch64)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
