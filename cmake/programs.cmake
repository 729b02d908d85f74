# The programs, one a line: this list is the only one. A program is built in
# the folder of its name less a leading "talix-". One whose name carries the
# package's name already is installed under it; the console programs get
# TALIX_PROGRAM_PREFIX before theirs, so that they stay apart from a user's
# own tools ("restore" is also the name of a system backup tool).
set(TALIX_PROGRAM_TARGETS
    memtes
    restore
    demo
    talix-inspect)

set(TALIX_CONSOLE_PROGRAMS)
set(TALIX_PROGRAM_FOLDERS)
foreach(program ${TALIX_PROGRAM_TARGETS})
  string(REGEX REPLACE "^talix-" "" folder ${program})
  list(APPEND TALIX_PROGRAM_FOLDERS ${folder})
  if(folder STREQUAL program)
    list(APPEND TALIX_CONSOLE_PROGRAMS ${program})
  endif()
endforeach()

# The name a program is installed under.
function(talix_installed_name program out)
  if(program IN_LIST TALIX_CONSOLE_PROGRAMS)
    set(${out} ${TALIX_PROGRAM_PREFIX}${program} PARENT_SCOPE)
  else()
    set(${out} ${program} PARENT_SCOPE)
  endif()
endfunction()

# For the tests that start several programs: MEMTES, RESTORE, ..., INSPECT,
# each the built program's file.
set(TALIX_PROGRAM_FILES)
foreach(program folder IN ZIP_LISTS TALIX_PROGRAM_TARGETS TALIX_PROGRAM_FOLDERS)
  string(TOUPPER ${folder} macro)
  list(APPEND TALIX_PROGRAM_FILES "${macro}=\"$<TARGET_FILE:${program}>\"")
endforeach()

# Where a program's manual is, as its --help says: the page by its name when
# the name is the package's own; by its file when an unprefixed name could
# bring up another program's page. On Windows a text file of the archive.
function(talix_manual program out)
  talix_installed_name(${program} name)
  if(WIN32)
    set(${out} "doc\\\\${name}.txt, beside the bin folder" PARENT_SCOPE)
  elseif(name STREQUAL program AND program IN_LIST TALIX_CONSOLE_PROGRAMS)
    set(${out} "man ${CMAKE_INSTALL_FULL_MANDIR}/man1/${name}.1" PARENT_SCOPE)
  else()
    set(${out} "man ${name}" PARENT_SCOPE)
  endif()
endfunction()

# The programs' installed names and manuals, for their answers to --help and
# --version: installed::memtes ..., installed::talix_inspect.
set(TALIX_GENERATED ${PROJECT_BINARY_DIR}/generated)
set(header "// Written by cmake/programs.cmake: each program's installed name and manual.\n")
string(APPEND header "#pragma once\n\n#include <string_view>\n\nnamespace installed {\n\n")
string(APPEND header "struct Program {\n    std::string_view name;\n    std::string_view manual;\n"
                     "    std::string_view installed_page;\n    std::string_view built_manual;\n};\n\n")
foreach(program ${TALIX_PROGRAM_TARGETS})
  talix_installed_name(${program} name)
  talix_manual(${program} manual)
  # Until the page is installed, the one the build writes (install.cmake).
  set(installed_page "")
  set(built_manual "")
  if(TALIX_INSTALL AND NOT WIN32)
    set(installed_page "${CMAKE_INSTALL_FULL_MANDIR}/man1/${name}.1")
    set(built_manual "man ${PROJECT_BINARY_DIR}/man/${name}.1")
  endif()
  string(MAKE_C_IDENTIFIER ${program} id)
  string(APPEND header "inline constexpr Program ${id}{\"${name}\", \"${manual}\", \"${installed_page}\", "
                       "\"${built_manual}\"};\n")
endforeach()
string(APPEND header "\n}  // namespace installed\n")
file(GENERATE OUTPUT ${TALIX_GENERATED}/installed_programs.hpp CONTENT "${header}")

add_custom_target(talix_programs)
add_dependencies(talix_programs ${TALIX_PROGRAM_TARGETS})

# For the scripts (run-examples, bench, the Windows and install checks): the
# programs, their built files and their installed names, as bash reads them.
set(script "# The programs of this build, written by cmake/programs.cmake.\n")
string(REPLACE ";" " " words "${TALIX_PROGRAM_TARGETS}")
string(APPEND script "talix_programs=(${words})\ndeclare -gA talix_built=(")
foreach(program ${TALIX_PROGRAM_TARGETS})
  string(APPEND script "[${program}]=\"$<TARGET_FILE:${program}>\" ")
endforeach()
string(APPEND script ")\ndeclare -gA talix_installed=(")
foreach(program ${TALIX_PROGRAM_TARGETS})
  talix_installed_name(${program} name)
  string(APPEND script "[${program}]=${name} ")
endforeach()
string(APPEND script ")\n")
file(GENERATE OUTPUT ${PROJECT_BINARY_DIR}/programs.sh CONTENT "${script}")

# talix_link_programs(), once the programs' folders are added: the programs
# start at once, the little of the C++ runtime they use linked in, not
# loaded at every start.
function(talix_link_programs)
  if(TALIX_OPTIMISED AND CMAKE_CXX_COMPILER_ID MATCHES "GNU|Clang")
    foreach(program ${TALIX_PROGRAM_TARGETS})
      target_link_options(${program} PRIVATE -static-libstdc++ -static-libgcc)
    endforeach()
  endif()
  if(TALIX_STATIC_LINK)
    foreach(program ${TALIX_PROGRAM_TARGETS})
      target_link_options(${program} PRIVATE -static)
    endforeach()
  endif()
endfunction()
