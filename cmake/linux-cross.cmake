# A Linux build for another machine with Debian's cross compilers, its tests
# run under qemu-user. Included by the machine's own toolchain file, which
# names TALIX_CROSS_TRIPLE (aarch64-linux-gnu) and TALIX_CROSS_QEMU
# (qemu-aarch64).
set(CMAKE_SYSTEM_NAME Linux)
string(REGEX REPLACE "-.*" "" CMAKE_SYSTEM_PROCESSOR ${TALIX_CROSS_TRIPLE})

find_program(CMAKE_C_COMPILER NAMES ${TALIX_CROSS_TRIPLE}-gcc REQUIRED)
find_program(CMAKE_CXX_COMPILER NAMES ${TALIX_CROSS_TRIPLE}-g++ REQUIRED)
set(TALIX_CROSS_SYSROOT /usr/${TALIX_CROSS_TRIPLE} CACHE PATH "The target's libraries and headers")
set(CMAKE_FIND_ROOT_PATH ${TALIX_CROSS_SYSROOT})
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)

# The tests run under the emulator, which finds the target's loader and
# libraries in the sysroot.
find_program(TALIX_QEMU NAMES ${TALIX_CROSS_QEMU})
if(TALIX_QEMU)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALIX_QEMU} -L ${TALIX_CROSS_SYSROOT})
endif()

# The JSON parser of talix-inspect's tests is headers only: the build
# machine's serves every machine.
if(EXISTS /usr/share/cmake/nlohmann_json/nlohmann_jsonConfig.cmake)
  set(nlohmann_json_DIR /usr/share/cmake/nlohmann_json CACHE PATH "")
endif()
