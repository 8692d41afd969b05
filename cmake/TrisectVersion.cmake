# trisect_add_version_resource(TARGET DESCRIPTION): on Windows, compiles a
# version resource into TARGET (a DLL or an executable) that carries the
# project's version and DESCRIPTION as Windows shows them in the file's
# properties. Does nothing elsewhere.
set(TRISECT_VERSION_RC_TEMPLATE ${CMAKE_CURRENT_LIST_DIR}/TrisectVersion.rc.in)

function(trisect_add_version_resource target description)
  if(NOT WIN32)
    return()
  endif()
  get_target_property(type ${target} TYPE)
  if(type STREQUAL "EXECUTABLE")
    set(TRISECT_RC_FILE_TYPE VFT_APP)
  else()
    set(TRISECT_RC_FILE_TYPE VFT_DLL)
  endif()
  set(TRISECT_RC_TARGET ${target})
  set(TRISECT_RC_DESCRIPTION "${description}")
  set(rc ${CMAKE_BINARY_DIR}/version/${target}.rc)
  # configure_file fills in the version, file(GENERATE) the file names.
  configure_file(${TRISECT_VERSION_RC_TEMPLATE} ${rc}.in @ONLY)
  file(GENERATE OUTPUT ${rc} INPUT ${rc}.in TARGET ${target})
  target_sources(${target} PRIVATE ${rc})
endfunction()
