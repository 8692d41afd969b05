# The 128-bit key the UI description is enciphered with: 32 hexadecimal digits,
# first byte first. The encipher tool and the module's key record both take it
# from this setting, so the two always agree.
set(TRISECT_UI_KEY "C10A021AA88F1C4E9330AF87992CAEC4" CACHE STRING
    "128-bit key of the enciphered UI description (32 hex digits)")
if(NOT TRISECT_UI_KEY MATCHES "^[0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f][0-9A-Fa-f]$")
  message(FATAL_ERROR "TRISECT_UI_KEY must be 32 hexadecimal digits, not '${TRISECT_UI_KEY}'")
endif()

# trisect_description_key_bytes(<var>): the key as a C initialiser "0xC1, 0x0A, ...".
function(trisect_description_key_bytes var)
  set(bytes "")
  foreach(i RANGE 0 30 2)
    string(SUBSTRING "${TRISECT_UI_KEY}" ${i} 2 pair)
    list(APPEND bytes "0x${pair}")
  endforeach()
  list(JOIN bytes ", " joined)
  set(${var} "${joined}" PARENT_SCOPE)
endfunction()
