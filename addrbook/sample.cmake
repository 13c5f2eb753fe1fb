# The sample address file shipped beside the programs: sample.adr and its
# index sample.ptr, built from dist/sample_addresses.txt into the build
# tree's dist/ folder (where scripts/run-demo and the installer take it).
# Included from addrbook/CMakeLists.txt after the addrbook library.
add_executable(make_sample_addresses ${CMAKE_CURRENT_LIST_DIR}/tools/make_sample_addresses.cpp)
target_link_libraries(make_sample_addresses PRIVATE addrbook)

set(PELIM_SAMPLE_SOURCE ${CMAKE_SOURCE_DIR}/dist/sample_addresses.txt)
set(PELIM_SAMPLE_DIR ${CMAKE_BINARY_DIR}/dist)
file(MAKE_DIRECTORY ${PELIM_SAMPLE_DIR})
add_custom_command(
  OUTPUT ${PELIM_SAMPLE_DIR}/sample.adr ${PELIM_SAMPLE_DIR}/sample.ptr
  COMMAND make_sample_addresses ${PELIM_SAMPLE_SOURCE} sample.adr
  WORKING_DIRECTORY ${PELIM_SAMPLE_DIR}
  DEPENDS make_sample_addresses ${PELIM_SAMPLE_SOURCE}
  COMMENT "Building the sample address file sample.adr"
  VERBATIM)
add_custom_target(sample_addresses ALL
  DEPENDS ${PELIM_SAMPLE_DIR}/sample.adr ${PELIM_SAMPLE_DIR}/sample.ptr)
