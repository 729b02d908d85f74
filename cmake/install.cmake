# What `cmake --install` puts under the prefix: the layer as a CMake package
# (talix::io) and a pkg-config module; with the programs, their manual pages,
# the README, the guide and the examples.
# On Windows the install is the release archive's contents: the
# programs in bin/, with the README and the examples beside it.
if(WIN32)
  if(TALIX_PROGRAMS)
    install(TARGETS ${TALIX_PROGRAM_TARGETS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
    install(FILES README.md DESTINATION .)
    install(DIRECTORY examples/ DESTINATION examples)
  endif()
  return()
endif()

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
configure_file(cmake/talix-io.pc.in talix-io.pc @ONLY)
install(FILES ${PROJECT_BINARY_DIR}/talix-io.pc DESTINATION ${CMAKE_INSTALL_LIBDIR}/pkgconfig)

if(NOT TALIX_PROGRAMS)
  return()
endif()

install(TARGETS ${TALIX_PROGRAM_TARGETS} RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})

# A page is named after its installed program, so a prefixed install never
# puts a restore.1 in front of the backup tool's page. The pages name each
# other as installed: @MEMTES@ ..., and @MEMTES_TITLE@ ... in capitals.
foreach(program folder IN ZIP_LISTS TALIX_PROGRAM_TARGETS TALIX_PROGRAM_FOLDERS)
  string(TOUPPER ${folder} upper)
  talix_installed_name(${program} ${upper})
  string(TOUPPER ${${upper}} ${upper}_TITLE)
endforeach()
foreach(program ${TALIX_PROGRAM_TARGETS})
  talix_installed_name(${program} name)
  configure_file(man/${program}.1.in man/${name}.1 @ONLY)
  install(FILES ${PROJECT_BINARY_DIR}/man/${name}.1 DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
endforeach()

# The example catalogue ready-made, so that the installed programs and the
# example program have something to read.
set(catalogue_dir ${PROJECT_BINARY_DIR}/example-catalogue)
set(catalogue_files ${catalogue_dir}/TALIX.DRC ${catalogue_dir}/ABC.DAT ${catalogue_dir}/GHI.DAT)
add_custom_command(OUTPUT ${catalogue_files}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${catalogue_dir}
                   COMMAND make_restore_example ${PROJECT_SOURCE_DIR}/examples/restore-catalogue.txt ${catalogue_dir}
                   DEPENDS make_restore_example ${PROJECT_SOURCE_DIR}/examples/restore-catalogue.txt
                   COMMENT "Writing the example catalogue")
add_custom_target(example_catalogue ALL DEPENDS ${catalogue_files})

install(FILES README.md docs/writing-a-program.md DESTINATION ${CMAKE_INSTALL_DOCDIR})
install(DIRECTORY examples/ DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
install(FILES ${catalogue_files} DESTINATION ${CMAKE_INSTALL_DOCDIR}/examples)
