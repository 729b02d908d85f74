# Compiler flags of this tree's own targets. Set at this folder's scope, they
# never reach a project that adds the layer as a subproject or installs it.
if(CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
  add_compile_options(-Wall -Wextra -Wpedantic)
endif()
# GCC 12 at -O3 warns of overlapping copies inside std::string's own code
# where it inlines a concatenation (the tests build their expected texts so):
# a fault of that compiler, not of the code; other builds keep the warning.
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU" AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
  add_compile_options($<$<CONFIG:Release>:-Wno-restrict>)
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
# toolchain can (talix_optimise_what_ships). A layer built for another project
# stays plain.
set(TALIX_OPTIMISED OFF)
if(TALIX_PROGRAMS AND NOT CMAKE_BUILD_TYPE STREQUAL "Debug" AND NOT TALIX_SANITIZE)
  set(TALIX_OPTIMISED ON)
endif()
option(TALIX_LINK_TIME_OPTIMISATION "Link the optimised programs as one with the layer, where the toolchain can" ON)
set(TALIX_LTO OFF)
if(TALIX_OPTIMISED AND TALIX_LINK_TIME_OPTIMISATION)
  include(CheckIPOSupported)
  check_ipo_supported(RESULT TALIX_LTO OUTPUT ipo_output)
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

# talix_static_parts(OUT TARGET...): the libraries of this tree that the
# targets link, directly or through others.
function(talix_static_parts out)
  set(parts)
  set(pending ${ARGN})
  while(pending)
    list(POP_FRONT pending target)
    get_target_property(type ${target} TYPE)
    if(type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(linked ${target} INTERFACE_LINK_LIBRARIES)
    else()
      get_target_property(linked ${target} LINK_LIBRARIES)
    endif()
    foreach(library IN LISTS linked)
      if(NOT TARGET ${library})
        continue()
      endif()
      get_target_property(aliased ${library} ALIASED_TARGET)
      if(aliased)
        set(library ${aliased})
      endif()
      get_target_property(imported ${library} IMPORTED)
      if(imported OR library IN_LIST parts)
        continue()
      endif()
      list(APPEND parts ${library})
      list(APPEND pending ${library})
    endforeach()
  endwhile()
  set(${out} ${parts} PARENT_SCOPE)
endfunction()

# talix_built_targets(OUT DIR): every executable and library built in DIR
# and below.
function(talix_built_targets out dir)
  set(found)
  get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
  foreach(target IN LISTS targets)
    get_target_property(type ${target} TYPE)
    if(type MATCHES "EXECUTABLE|STATIC_LIBRARY|OBJECT_LIBRARY")
      list(APPEND found ${target})
    endif()
  endforeach()
  get_property(subdirs DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
  foreach(subdir IN LISTS subdirs)
    talix_built_targets(below ${subdir})
    list(APPEND found ${below})
  endforeach()
  set(${out} ${found} PARENT_SCOPE)
endfunction()

# talix_optimise_what_ships(TARGET...): an optimised build spends its time
# where it pays. What ships (the programs) and what measures it (the
# benchmarks) are linked as one with the libraries below them. The rest (the
# tests, their harness, the tools) is linked plain from the same libraries,
# g++ putting machine code beside their bytecode, which a link with -fno-lto
# takes; and it is compiled with the same optimisation but only line tables
# for debugging (-g1), which a third of its compile time went to. Clang's
# bytecode has no machine code beside it, so under clang the libraries stay
# plain and only the targets' own sources are linked as one.
function(talix_optimise_what_ships)
  if(NOT TALIX_OPTIMISED OR NOT CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    return()
  endif()
  set(shipped ${ARGN})
  set(gnu_lto OFF)
  if(TALIX_LTO)
    set_target_properties(${ARGN} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
    if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
      set(gnu_lto ON)
    endif()
  endif()
  talix_static_parts(parts ${ARGN})
  foreach(part IN LISTS parts)
    get_target_property(type ${part} TYPE)
    if(type MATCHES "STATIC_LIBRARY|OBJECT_LIBRARY")
      list(APPEND shipped ${part})
      if(gnu_lto)
        set_target_properties(${part} PROPERTIES INTERPROCEDURAL_OPTIMIZATION ON)
        target_compile_options(${part} PRIVATE -ffat-lto-objects)
      endif()
    endif()
  endforeach()
  talix_built_targets(targets ${PROJECT_SOURCE_DIR})
  foreach(target IN LISTS targets)
    if(target IN_LIST shipped)
      continue()
    endif()
    target_compile_options(${target} PRIVATE $<$<CONFIG:RelWithDebInfo>:-g1>)
    get_target_property(type ${target} TYPE)
    if(gnu_lto AND type STREQUAL "EXECUTABLE")
      target_link_options(${target} PRIVATE -fno-lto)
    endif()
  endforeach()
endfunction()
