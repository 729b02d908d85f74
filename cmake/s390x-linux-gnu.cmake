# The programs for 64-bit big-endian IBM Z Linux, cross-built with Debian's compilers:
#   cmake --toolchain cmake/s390x-linux-gnu.cmake -S . -B build-s390x
set(TALIX_CROSS_TRIPLE s390x-linux-gnu)
set(TALIX_CROSS_QEMU qemu-s390x)
include(${CMAKE_CURRENT_LIST_DIR}/linux-cross.cmake)
