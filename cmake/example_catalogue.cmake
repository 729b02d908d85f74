# The example catalogue ready-made (TALIX.DRC, ABC.DAT, GHI.DAT), so that the
# installed programs and the example program have something to read:
# TALIX_EXAMPLE_CATALOGUE, its files. make_restore_example writes it from
# examples/restore-catalogue.txt; in a cross build, its host build
# (cmake/host_tools.cmake).
set(catalogue_dir ${PROJECT_BINARY_DIR}/example-catalogue)
set(TALIX_EXAMPLE_CATALOGUE ${catalogue_dir}/TALIX.DRC ${catalogue_dir}/ABC.DAT ${catalogue_dir}/GHI.DAT)
set(table ${PROJECT_SOURCE_DIR}/examples/restore-catalogue.txt)

if(CMAKE_CROSSCOMPILING)
  set(writer ${TALIX_HOST_RESTORE_EXAMPLE})
  set(writer_target talix_host_tools)
else()
  set(writer make_restore_example)
  set(writer_target make_restore_example)
endif()

add_custom_command(OUTPUT ${TALIX_EXAMPLE_CATALOGUE}
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${catalogue_dir}
                   COMMAND ${writer} ${table} ${catalogue_dir}
                   DEPENDS ${writer_target} ${table}
                   COMMENT "Writing the example catalogue")
add_custom_target(example_catalogue ALL DEPENDS ${TALIX_EXAMPLE_CATALOGUE})
