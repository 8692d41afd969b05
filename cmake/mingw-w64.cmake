# Cross-compiles for 64-bit Windows with Debian's mingw-w64 (posix thread
# model: the win32 one has no std::thread), links everything statically so
# the binaries import system DLLs only, and runs the built programs (tests,
# test discovery) through Wine.
#
#   cmake -DCMAKE_TOOLCHAIN_FILE=cmake/mingw-w64.cmake \
#         -DTRISECT_WINDOWS_DEPS=<prefix from scripts/build-windows-deps> ...

set(CMAKE_SYSTEM_NAME Windows)
set(CMAKE_SYSTEM_PROCESSOR x86_64)

set(TRISECT_MINGW_TRIPLET x86_64-w64-mingw32)
set(CMAKE_C_COMPILER ${TRISECT_MINGW_TRIPLET}-gcc-posix)
set(CMAKE_CXX_COMPILER ${TRISECT_MINGW_TRIPLET}-g++-posix)
set(CMAKE_RC_COMPILER ${TRISECT_MINGW_TRIPLET}-windres)
set(CMAKE_AR ${TRISECT_MINGW_TRIPLET}-gcc-ar-posix CACHE FILEPATH "")
set(CMAKE_RANLIB ${TRISECT_MINGW_TRIPLET}-gcc-ranlib-posix CACHE FILEPATH "")

# The prefix holding the static builds of expat, zlib, libpng, pixman, cairo,
# libsndfile and GoogleTest; by default the newest one the dependency script
# finished. Passed on to try_compile projects as well.
if(NOT TRISECT_WINDOWS_DEPS)
  if(DEFINED ENV{XDG_CACHE_HOME})
    set(TRISECT_WINDOWS_DEPS $ENV{XDG_CACHE_HOME}/trisect/mingw64-deps)
  else()
    set(TRISECT_WINDOWS_DEPS $ENV{HOME}/.cache/trisect/mingw64-deps)
  endif()
  if(NOT EXISTS ${TRISECT_WINDOWS_DEPS})
    set(TRISECT_WINDOWS_DEPS "")
  endif()
endif()
set(TRISECT_WINDOWS_DEPS "${TRISECT_WINDOWS_DEPS}" CACHE PATH
    "Prefix with the static mingw-w64 builds of the dependencies" FORCE)
list(APPEND CMAKE_TRY_COMPILE_PLATFORM_VARIABLES TRISECT_WINDOWS_DEPS)

set(CMAKE_FIND_ROOT_PATH /usr/${TRISECT_MINGW_TRIPLET})
if(TRISECT_WINDOWS_DEPS)
  list(PREPEND CMAKE_FIND_ROOT_PATH ${TRISECT_WINDOWS_DEPS})
endif()
set(CMAKE_FIND_ROOT_PATH_MODE_PROGRAM NEVER)
set(CMAKE_FIND_ROOT_PATH_MODE_LIBRARY ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_INCLUDE ONLY)
set(CMAKE_FIND_ROOT_PATH_MODE_PACKAGE ONLY)
# Static archives only: zlib's import library must not win over libz.a.
set(CMAKE_FIND_LIBRARY_SUFFIXES .a)

# pkg-config sees the prefix only, never the build machine's libraries. The
# prefix's .pc files already list their private (static) dependencies.
set(PKG_CONFIG_EXECUTABLE pkg-config CACHE FILEPATH "")
if(TRISECT_WINDOWS_DEPS)
  set(ENV{PKG_CONFIG_LIBDIR} ${TRISECT_WINDOWS_DEPS}/lib/pkgconfig)
else()
  set(ENV{PKG_CONFIG_LIBDIR} /nonexistent)
endif()
unset(ENV{PKG_CONFIG_PATH})
unset(ENV{PKG_CONFIG_SYSROOT_DIR})

# No libgcc, libstdc++ or winpthread DLLs at run time.
set(CMAKE_EXE_LINKER_FLAGS_INIT "-static")
set(CMAKE_SHARED_LINKER_FLAGS_INIT "-static")
set(CMAKE_MODULE_LINKER_FLAGS_INIT "-static")

find_program(TRISECT_WINE NAMES wine wine64)
if(TRISECT_WINE)
  set(CMAKE_CROSSCOMPILING_EMULATOR ${TRISECT_WINE})
endif()
