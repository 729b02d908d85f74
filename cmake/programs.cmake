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

# Every program finds the pool's headers as "pool/...", the formats as "restore/...".
include_directories(${PROJECT_SOURCE_DIR})
set(talix_parts pool ${TALIX_PROGRAM_FOLDERS})
if(NOT WIN32)
  list(APPEND talix_parts fuzz bench)
endif()
foreach(dir ${talix_parts})
  add_subdirectory(${dir})
endforeach()

foreach(program ${TALIX_CONSOLE_PROGRAMS})
  set_target_properties(${program} PROPERTIES OUTPUT_NAME ${TALIX_PROGRAM_PREFIX}${program})
endforeach()

# The programs start at once: the little of the C++ runtime they use is
# linked in, not loaded at every start.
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
