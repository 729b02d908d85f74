# The example catalogue ready-made (TALIX.DRC, ABC.DAT, GHI.DAT), so that the
# installed programs and the example program have something to read:
# TALIX_EXAMPLE_CATALOGUE, its files. make_restore_example writes it from
# examples/restore-catalogue.txt. A cross build's own cannot run here: a
# build of the writer alone with the host's compiler stands in.
set(catalogue_dir ${PROJECT_BINARY_DIR}/example-catalogue)
set(TALIX_EXAMPLE_CATALOGUE ${catalogue_dir}/TALIX.DRC ${catalogue_dir}/ABC.DAT ${catalogue_dir}/GHI.DAT)
set(table ${PROJECT_SOURCE_DIR}/examples/restore-catalogue.txt)

if(CMAKE_CROSSCOMPILING)
  include(ExternalProject)
  set(host_build ${PROJECT_BINARY_DIR}/host-writer)
  set(writer ${host_build}/restore/make_restore_example)
  ExternalProject_Add(host_writer
                      SOURCE_DIR ${PROJECT_SOURCE_DIR}
                      BINARY_DIR ${host_build}
                      CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DTALIX_TESTS=OFF -DTALIX_INSTALL=OFF
                      BUILD_COMMAND ${CMAKE_COMMAND} --build <BINARY_DIR> --target make_restore_example
                      BUILD_ALWAYS ON
                      BUILD_BYPRODUCTS ${writer}
                      INSTALL_COMMAND "")
  set(writer_target host_writer)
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
