# The programs. A prefix keeps the console programs' names apart from a
# user's own tools ("restore" is also the name of a system backup tool);
# talix-inspect carries the package's name already.
set(TALIX_CONSOLE_PROGRAMS memtes restore demo)
set(TALIX_PROGRAM_TARGETS ${TALIX_CONSOLE_PROGRAMS} talix-inspect)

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
