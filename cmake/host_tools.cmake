# A cross build's own tools cannot run on the build machine: a build of them
# with the host's compiler stands in (TALIX_HOST_TOOLS, the target
# talix_host_tools): the code pages' table maker and, with the programs, the
# example catalogue's writer.
include(ExternalProject)
set(TALIX_HOST_TOOLS ${PROJECT_BINARY_DIR}/host-tools)
set(TALIX_HOST_CODE_PAGE_TABLES ${TALIX_HOST_TOOLS}/io/code_page_tables)
set(TALIX_HOST_RESTORE_EXAMPLE ${TALIX_HOST_TOOLS}/restore/make_restore_example)
set(host_targets code_page_tables)
if(TALIX_PROGRAMS)
  list(APPEND host_targets make_restore_example)
endif()
# Under make, the host build shares the build's jobs.
if(CMAKE_GENERATOR MATCHES "Makefiles")
  set(host_build $(MAKE) ${host_targets})
else()
  set(host_build ${CMAKE_COMMAND} --build <BINARY_DIR> --target ${host_targets})
endif()
ExternalProject_Add(talix_host_tools
                    SOURCE_DIR ${PROJECT_SOURCE_DIR}
                    BINARY_DIR ${TALIX_HOST_TOOLS}
                    CMAKE_ARGS -DCMAKE_BUILD_TYPE=Debug -DTALIX_PROGRAMS=${TALIX_PROGRAMS} -DTALIX_TESTS=OFF
                               -DTALIX_INSTALL=OFF
                    BUILD_COMMAND ${host_build}
                    BUILD_ALWAYS ON
                    BUILD_BYPRODUCTS ${TALIX_HOST_CODE_PAGE_TABLES} ${TALIX_HOST_RESTORE_EXAMPLE}
                    INSTALL_COMMAND "")
