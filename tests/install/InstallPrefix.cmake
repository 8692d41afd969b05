# cmake --install of BUILD_DIR into a fresh prefix under WORK_DIR, staged
# in a DESTDIR so that a file meant for elsewhere lands there as well: the
# stage holds exactly EXPECTED under the prefix, and the installed CLI
# reports VERSION and loads the installed MODULE (with DEFAULT_MODULE also as
# the one it takes when given none, although the build tree's module exists
# too).
cmake_minimum_required(VERSION 3.20)
include(${CMAKE_CURRENT_LIST_DIR}/InstallCheck.cmake)

file(REMOVE_RECURSE ${WORK_DIR})
set(prefix ${WORK_DIR}/prefix)
set(stage ${WORK_DIR}/stage)
check_run(out ${CMAKE_COMMAND} -E env DESTDIR=${stage} ${CMAKE_COMMAND} --install ${BUILD_DIR} --prefix ${prefix})

set(expected)
foreach(file IN LISTS EXPECTED)
  list(APPEND expected ${stage}${prefix}/${file})
endforeach()
file(GLOB_RECURSE found LIST_DIRECTORIES false ${stage}/*)
check_same_files("${stage}" "${found}" "${expected}")
check_licence(${stage}${prefix})

if(DEFAULT_MODULE)
  check_trisect(${stage}${prefix} DEFAULT)
else()
  check_trisect(${stage}${prefix})
endif()
