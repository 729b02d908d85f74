# Compiler flags of this tree's own targets. Set at this folder's scope, they
# never reach a project that adds the layer as a subproject or installs it.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic)
endif()
# File positions in 64 bits on 32-bit systems too (the large-file calls).
if(NOT WIN32)
  add_compile_definitions(_FILE_OFFSET_BITS=64)
endif()
if(TALIX_SANITIZE)
  add_compile_options(-fsanitize=address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
endif()

# The layer's statements are small calls across its files: an optimised build
# of the programs is linked as one with the libraries below them, when the
# toolchain can. A layer built for another project stays plain.
set(TALIX_OPTIMISED OFF)
if(TALIX_PROGRAMS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TALIX_SANITIZE)
  set(TALIX_OPTIMISED ON)
endif()
option(TALIX_LINK_TIME_OPTIMISATION "Link the optimised programs as one with the layer, where the toolchain can" ON)
set(TALIX_LTO OFF)
if(TALIX_OPTIMISED AND TALIX_LINK_TIME_OPTIMISATION)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT TALIX_LTO OUTPUT ipo_output)
  set(CMAKE_INTERPROCEDURAL_OPTIMIZATION ${TALIX_LTO})
endif()

# Where the toolchain links fully static, the optimised programs are:
# nothing at all is loaded when they start (a fifth less time to start).
option(TALIX_FULLY_STATIC "Link optimised programs fully static where the toolchain can" ON)
set(TALIX_STATIC_LINK OFF)
if(TALIX_OPTIMISED AND TALIX_FULLY_STATIC)
  include(CheckCXXSourceCompiles)
  set(CMAKE_REQUIRED_LINK_OPTIONS -static)
  check_cxx_source_compiles("int main() { return 0; }" talix_links_static)
  unset(CMAKE_REQUIRED_LINK_OPTIONS)
  set(TALIX_STATIC_LINK ${talix_links_static})
endif()
