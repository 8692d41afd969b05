# cmake -DMODULE=path -DSCANNER=path -P QtractorScan.cmake: runs qtractor's
# plug-in scanner on the module and checks its report line
#   VST|name|ins:outs|midi-ins:midi-outs|params:outparams|flags|path|index|id
# Prints "no qtractor scanner" (the test then counts as skipped) when the
# scanner is not installed. EXPECT_EDITOR ON also requires the GUI flag, OFF
# its absence.
if(NOT EXISTS "${SCANNER}")
  message(STATUS "no qtractor scanner at ${SCANNER}")
  return()
endif()
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/qtractor_scan_input.txt "VST:${MODULE}\n")
execute_process(COMMAND ${SCANNER}
  INPUT_FILE ${CMAKE_CURRENT_BINARY_DIR}/qtractor_scan_input.txt
  OUTPUT_VARIABLE out ERROR_VARIABLE err RESULT_VARIABLE rc TIMEOUT 60)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "scanner exit ${rc}: ${err}")
endif()
string(STRIP "${out}" out)
if(NOT out MATCHES "^VST\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|([^|]*)\\|")
  message(FATAL_ERROR "expected one VST line from the scanner, got: '${out}'")
endif()
set(name "${CMAKE_MATCH_1}")
set(audio "${CMAKE_MATCH_2}")
set(params "${CMAKE_MATCH_4}")
set(flags "${CMAKE_MATCH_5}")
set(problems "")
if(NOT name STREQUAL "TrisectCompressor")
  string(APPEND problems " name '${name}' (expected TrisectCompressor);")
endif()
if(NOT audio STREQUAL "2:2")
  string(APPEND problems " channels '${audio}' (expected 2:2);")
endif()
if(NOT params MATCHES "^20:")
  string(APPEND problems " parameters '${params}' (expected 20);")
endif()
# GUI: an editor; EXT: the state is kept as chunks; RT: real-time processing.
foreach(flag EXT RT)
  if(NOT ",${flags}," MATCHES ",${flag},")
    string(APPEND problems " flag ${flag} missing from '${flags}';")
  endif()
endforeach()
if(EXPECT_EDITOR AND NOT ",${flags}," MATCHES ",GUI,")
  string(APPEND problems " flag GUI missing from '${flags}';")
elseif(NOT EXPECT_EDITOR AND ",${flags}," MATCHES ",GUI,")
  string(APPEND problems " flag GUI in '${flags}' of a module without editor;")
endif()
if(problems)
  message(FATAL_ERROR "scanner line '${out}':${problems}")
endif()
