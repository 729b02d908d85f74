# What `cmake --install` puts under the prefix: the layer (its library,
# headers, CMake package talix::io and pkg-config module); with the
# programs, the programs under their installed names, their manual pages,
# the README and the documents, and the examples with a ready-made catalogue.
# On Windows the install is the release archive's contents, a folder of its
# own: the same, the documents at its top and the manual pages as text.
include(CMakePackageConfigHelpers)
set(TALIX_PACKAGE_DIR ${CMAKE_INSTALL_LIBDIR}/cmake/talix)

install(TARGETS talix_io EXPORT talixTargets ARCHIVE DESTINATION ${CMAKE_INSTALL_LIBDIR})
install(FILES ${TALIX_IO_HEADERS} DESTINATION ${CMAKE_INSTALL_INCLUDEDIR}/talix/io)
install(EXPORT talixTargets NAMESPACE talix:: DESTINATION ${TALIX_PACKAGE_DIR})
configure_package_config_file(cmake/talixConfig.cmake.in talixConfig.cmake
                              INSTALL_DESTINATION ${TALIX_PACKAGE_DIR})
write_basic_package_version_file(talixConfigVersion.cmake COMPATIBILITY SameMajorVersion)
install(FILES ${PROJECT_BINARY_DIR}/talixConfig.cmake ${PROJECT_BINARY_DIR}/talixConfigVersion.cmake
        DESTINATION ${TALIX_PACKAGE_DIR})

# The module finds the prefix from its own place, so an install moved or
# made with --prefix still holds together.
file(RELATIVE_PATH TALIX_PC_TO_PREFIX /root/${CMAKE_INSTALL_LIBDIR}/pkgconfig /root)
string(REGEX REPLACE "/$" "" TALIX_PC_TO_PREFIX "${TALIX_PC_TO_PREFIX}")
set(TALIX_PC_SYSTEM_LIBS "")
if(WIN32)
  set(TALIX_PC_SYSTEM_LIBS " -lbcrypt -lshell32")
endif()
configure_file(cmake/talix-io.pc.in talix-io.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/talix-io.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(NOT TALIX_PROGRAMS)
  return()
endif()

if(WIN32)
  set(docs doc)
  set(readme_dir .)
  set(TALIX_EXAMPLES ${CPACK_PACKAGE_FILE_NAME}/examples)
else()
  set(docs ${CMAKE_INSTALL_DOCDIR})
  set(readme_dir ${docs})
  set(TALIX_EXAMPLES ${CMAKE_INSTALL_FULL_DOCDIR}/examples)
endif()
set(examples_dir ${readme_dir}/examples)

# The programs under their installed names (the build's keep the plain
# ones); --strip strips them as it does targets.
set(installed_names)
foreach(program ${TALIX_PROGRAM_TARGETS})
  talix_installed_name(${program} name)
  list(APPEND installed_names ${name})
  set(file ${name}${CMAKE_EXECUTABLE_SUFFIX})
  install(PROGRAMS $<TARGET_FILE:${program}> DESTINATION ${CMAKE_INSTALL_BINDIR} RENAME ${file})
  install(CODE "if(CMAKE_INSTALL_DO_STRIP)
    execute_process(COMMAND \"${CMAKE_STRIP}\" \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}/${file}\"
                    COMMAND_ERROR_IS_FATAL ANY)
  endif()")
endforeach()
list(JOIN installed_names ", " names)
if(WIN32)
  message(STATUS "talix: the programs install as ${names} in the archive's ${CMAKE_INSTALL_BINDIR} folder")
else()
  message(STATUS "talix: the programs install as ${names} in ${CMAKE_INSTALL_PREFIX}/${CMAKE_INSTALL_BINDIR}")
endif()

# A page is named after its installed program, so a prefixed install never
# puts a restore.1 in front of the backup tool's page. The pages name each
# other as installed: @MEMTES@ ..., and @MEMTES_TITLE@ ... in capitals.
foreach(program folder IN ZIP_LISTS TALIX_PROGRAM_TARGETS TALIX_PROGRAM_FOLDERS)
  string(TOUPPER ${folder} upper)
  talix_installed_name(${program} ${upper})
  string(TOUPPER ${${upper}} ${upper}_TITLE)
endforeach()
# The built-in code pages, which talix-inspect's page names, as the layer
# lists them.
set(code_page_header ${PROJECT_SOURCE_DIR}/io/include/talix/io/code_page.hpp)
set_property(DIRECTORY APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${code_page_header})
file(READ ${code_page_header} code_page_text)
string(REGEX MATCH "built_in_code_pages\\[\\] = {[^}]*}" code_page_list "${code_page_text}")
string(REGEX MATCHALL "[0-9]+" code_pages "${code_page_list}")
if(NOT code_pages)
  message(FATAL_ERROR "talix: no built_in_code_pages in ${code_page_header}")
endif()
list(JOIN code_pages ", " TALIX_BUILT_IN_CODE_PAGES)
if(WIN32)
  find_program(TALIX_GROFF groff REQUIRED)
endif()
set(text_manuals)
foreach(program ${TALIX_PROGRAM_TARGETS})
  talix_installed_name(${program} name)
  set(page ${PROJECT_BINARY_DIR}/man/${name}.1)
  configure_file(man/${program}.1.in ${page} @ONLY)
  if(NOT WIN32)
    install(FILES ${page} DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
    continue()
  endif()
  # Windows has no reader of manual pages: the page as plain text.
  set(text ${PROJECT_BINARY_DIR}/doc/${name}.txt)
  add_custom_command(OUTPUT ${text}
                     COMMAND ${CMAKE_COMMAND} -DGROFF=${TALIX_GROFF} -DPAGE=${page} -DTEXT=${text}
                             -P ${PROJECT_SOURCE_DIR}/cmake/text_manual.cmake
                     DEPENDS ${page} ${PROJECT_SOURCE_DIR}/cmake/text_manual.cmake
                     COMMENT "Writing the manual of ${name} as text")
  list(APPEND text_manuals ${text})
endforeach()
if(text_manuals)
  add_custom_target(text_manuals ALL DEPENDS ${text_manuals})
  install(FILES ${text_manuals} DESTINATION ${docs})
endif()

include(cmake/example_catalogue.cmake)

install(FILES README.md DESTINATION ${readme_dir})
# The documents beside the README, as in the tree, so that its links hold.
file(GLOB documents ${PROJECT_SOURCE_DIR}/docs/*.md)
install(FILES ${documents} DESTINATION ${readme_dir}/docs)
install(DIRECTORY examples/ DESTINATION ${examples_dir})
install(FILES ${TALIX_EXAMPLE_CATALOGUE} DESTINATION ${examples_dir})
