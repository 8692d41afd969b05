# cmake -DBINARY=path -P CheckNoKitLibraries.cmake: fails when the shared
# libraries the binary loads (ldd: its whole closure) include the GUI kit's:
# cairo, pixman, X11 and xcb, libpng, fontconfig or freetype.
execute_process(COMMAND ldd ${BINARY}
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "ldd failed on ${BINARY}: ${err}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(kit "")
foreach(line IN LISTS lines)
  string(STRIP "${line}" line)
  string(REGEX REPLACE "[ \t].*$" "" name "${line}")
  if(name MATCHES "^lib(cairo|pixman|X11|Xext|Xrender|xcb|png|fontconfig|freetype)")
    list(APPEND kit ${name})
  endif()
endforeach()
if(kit)
  message(FATAL_ERROR "${BINARY} loads the GUI kit's libraries: ${kit}")
endif()
list(LENGTH lines n)
message(STATUS "${BINARY}: ${n} libraries, none of the kit's")
