# Installing the Linux way: the programs in bin/, the help file, the sample
# address file and the documents in share/pelimar/, a manual page for each
# program in man1/; and a Debian package of the same made with CPack
# (cpack -G DEB in the build folder). Also gives both programs the version
# they report with --version. Included from the top CMakeLists after the
# folders that define pelim, pelcopy and the product files.
include(GNUInstallDirs)

foreach(program pelim pelcopy)
  target_compile_definitions(${program} PRIVATE PELIM_VERSION="${PROJECT_VERSION}")
endforeach()

set(PELIM_DATA_DESTINATION ${CMAKE_INSTALL_DATADIR}/pelimar)
install(TARGETS pelim pelcopy pelim-render RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(FILES
  ${CMAKE_SOURCE_DIR}/dist/pelim.hlp
  ${CMAKE_BINARY_DIR}/dist/sample.adr
  ${CMAKE_BINARY_DIR}/dist/sample.ptr
  ${CMAKE_SOURCE_DIR}/dist/pelim.doc
  ${CMAKE_SOURCE_DIR}/dist/readme.doc
  ${CMAKE_SOURCE_DIR}/dist/history.doc
  DESTINATION ${PELIM_DATA_DESTINATION})
install(FILES
  ${CMAKE_BINARY_DIR}/dist/pelim.1.gz
  ${CMAKE_BINARY_DIR}/dist/pelcopy.1.gz
  DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)

set(PELIM_MAINTAINER "Pelimar maintainers <pelimar@localhost>"
  CACHE STRING "Maintainer named in the Debian package")
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME pelimar)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY
  "Envelopes, labels and bulk mailings with POSTNET barcodes from address files")
set(CPACK_PACKAGE_DESCRIPTION
  "Pelimar prepares United States mail from address files: single envelopes\nand labels with a return address and the POSTNET or Intelligent Mail\nbarcode, bulk mailings in presort order and presort statistics, and the\nupkeep of address files. It is a full-screen 80 x 25 text-mode program;\npelcopy installs it into a folder of its own.")
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_DEBIAN_PACKAGE_MAINTAINER ${PELIM_MAINTAINER})
set(CPACK_DEBIAN_PACKAGE_SECTION utils)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
# The libraries the programs need, found by dpkg-shlibdeps (package
# dpkg-dev) where it is installed, else named here.
find_program(PELIM_DPKG_SHLIBDEPS dpkg-shlibdeps)
if(PELIM_DPKG_SHLIBDEPS)
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
else()
  set(CPACK_DEBIAN_PACKAGE_DEPENDS "libc6, libstdc++6, libgcc-s1, libncursesw6, libtinfo6, libzint2.11, libcairo2")
endif()
set(CPACK_STRIP_FILES ON)
include(CPack)
