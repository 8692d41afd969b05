# Packages of what the install rules take (cpack, or the build's `package`
# target), named after the project's one version: on Linux a Debian package
# trisect_<version>_<arch>.deb (prefix /usr) and trisect-<version>-linux-
# <processor>.tar.gz; on Windows trisect-<version>-windows-<processor>.zip.
# They land in <build>/packages/.
set(CPACK_PACKAGE_NAME trisect)
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "Three-band stereo compressor, a VST 2.4 plug-in, with a command-line host")
set(CPACK_PACKAGE_DESCRIPTION
    "Trisect splits a stereo signal into low, mid and high bands with
zero-phase crossovers, compresses each band with a 2 ms look-ahead and sums
them again. The VST 2.4 module Trisect2 comes with its own editor; trisect
is a command-line VST 2.4 host that shows, renders, times and checks
modules.")
set(CPACK_PACKAGE_CONTACT "Trisect developers")
string(TOLOWER "${CMAKE_SYSTEM_NAME}-${CMAKE_SYSTEM_PROCESSOR}" trisect_platform)
set(CPACK_PACKAGE_FILE_NAME trisect-${PROJECT_VERSION}-${trisect_platform})
set(CPACK_PACKAGE_DIRECTORY ${CMAKE_BINARY_DIR}/packages)
set(CPACK_STRIP_FILES ON)
set(CPACK_SOURCE_IGNORE_FILES "/build[^/]*/" "/out/" "/\\\\.git")

if(WIN32)
  set(CPACK_GENERATOR ZIP)
else()
  set(CPACK_GENERATOR DEB TGZ)
  set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
  set(CPACK_DEBIAN_PACKAGE_SECTION sound)
  # Depends from the shared libraries the module and trisect link
  # (dpkg-shlibdeps, from dpkg-dev).
  set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
endif()

include(CPack)
