# The programs for 64-bit Windows, built with mingw-w64: on Linux as a cross
# build, on Windows with the same compiler (MSYS2's mingw64 environment).
#   cmake --toolchain cmake/mingw-w64.cmake -S . -B build-windows
set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

if(CMAKE_HOST_WIN32)
  set(CMAKE_C_COMPILER gcc)
  set(CMAKE_CXX_COMPILER g++)
else()
  # The posix thread model: GoogleTest's threads need it. (GoogleTest's
  # project builds C as well.)
  find_program(CMAKE_C_COMPILER NAMES x86_64-w64-mingw32-gcc-posix x86_64-w64-mingw32-gcc REQUIRED)
  find_program(CMAKE_CXX_COMPILER NAMES x86_64-w64-mingw32-g++-posix x86_64-w64-mingw32-g++ REQUIRED)
  set(CMAKE_FIND_ROOT_PATH /usr/x86_64-w64-mingw32)
  set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
  set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
  set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
endif()

# The tests run under wine where it is installed, with the address layout
# fixed where setarch is there: with it random, wine now and then fails to
# start a program (it cannot map its shared user data), silently.
find_program(TALIX_WINE NAMES wine)
find_program(TALIX_SETARCH NAMES setarch)
if(TALIX_SETARCH)
  execute_process(COMMAND ${TALIX_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R true RESULT_VARIABLE fixed_layout_refused
                  OUTPUT_QUIET ERROR_QUIET)
endif()
if(TALIX_WINE AND TALIX_SETARCH AND NOT fixed_layout_refused)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALIX_SETARCH} ${CMAKE_HOST_SYSTEM_PROCESSOR} -R ${TALIX_WINE})
elseif(TALIX_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TALIX_WINE})
endif()
