# What `cmake --install` (and every package) takes from a build: the module,
# the command-line host and the documents, nothing else (no tests, static
# libraries or headers).
#
# Linux: PREFIX/lib/vst/Trisect2.so (the folder hosts scan besides ~/.vst),
# PREFIX/bin/trisect and PREFIX/share/doc/trisect/ (the Debian package's
# copyright file among them). Windows: Trisect2.dll, trisect.exe, a read-me
# on where the DLL goes, the licence (LICENSE.txt, with Windows line ends)
# and the libraries' licence notes side by side, as the zip holds them.
if(WIN32)
  set(TRISECT_INSTALL_MODULE_DIR .)
  set(TRISECT_INSTALL_BIN_DIR .)
  set(TRISECT_INSTALL_DOC_DIR .)
  configure_file(${CMAKE_SOURCE_DIR}/packaging/README-windows.txt.in
                 ${CMAKE_BINARY_DIR}/packaging/README.txt @ONLY NEWLINE_STYLE WIN32)
  # The licence has no @VARIABLES@: only its line ends change.
  configure_file(${CMAKE_SOURCE_DIR}/LICENSE ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt @ONLY NEWLINE_STYLE WIN32)
  set(TRISECT_INSTALL_DOCS ${CMAKE_BINARY_DIR}/packaging/README.txt ${CMAKE_BINARY_DIR}/packaging/LICENSE.txt
                           ${CMAKE_SOURCE_DIR}/LICENSES.md)
else()
  set(TRISECT_INSTALL_MODULE_DIR lib/vst)
  set(TRISECT_INSTALL_BIN_DIR bin)
  set(TRISECT_INSTALL_DOC_DIR share/doc/trisect)
  set(TRISECT_INSTALL_DOCS ${CMAKE_SOURCE_DIR}/README.md ${CMAKE_SOURCE_DIR}/CHANGELOG.md ${CMAKE_SOURCE_DIR}/LICENSE
                           ${CMAKE_SOURCE_DIR}/LICENSES.md ${CMAKE_SOURCE_DIR}/packaging/copyright)
endif()

# A module library is a LIBRARY artifact on every platform, the DLL included.
install(TARGETS Trisect2 LIBRARY DESTINATION ${TRISECT_INSTALL_MODULE_DIR})
install(TARGETS trisect RUNTIME DESTINATION ${TRISECT_INSTALL_BIN_DIR})
install(FILES ${TRISECT_INSTALL_DOCS} DESTINATION ${TRISECT_INSTALL_DOC_DIR})
