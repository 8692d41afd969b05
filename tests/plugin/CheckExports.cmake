# cmake -DMODULE=path -P CheckExports.cmake: fails unless the module's dynamic
# symbol table defines exactly VSTPluginMain and MAIN.
execute_process(COMMAND nm -D --defined-only ${MODULE}
  OUTPUT_VARIABLE out RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "nm failed on ${MODULE}")
endif()
string(REGEX MATCHALL "[^\n]+" lines "${out}")
set(names "")
foreach(line IN LISTS lines)
  string(REGEX REPLACE "^.* " "" name "${line}")
  list(APPEND names ${name})
endforeach()
list(SORT names)
if(NOT names STREQUAL "MAIN;VSTPluginMain")
  message(FATAL_ERROR "expected exports MAIN;VSTPluginMain, got: ${names}")
endif()
