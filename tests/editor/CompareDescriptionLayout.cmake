# Runs the artwork GENERATOR on a copy of the COMMITTED description in
# OUTPUT_DIR and fails unless the description it rewrites (resources and
# controls) equals the committed one byte for byte, and so does every bitmap
# it draws (both sizes) with the committed one beside the description.
file(REMOVE_RECURSE ${OUTPUT_DIR})
file(MAKE_DIRECTORY ${OUTPUT_DIR})
file(COPY ${COMMITTED} DESTINATION ${OUTPUT_DIR})
get_filename_component(name ${COMMITTED} NAME)
execute_process(COMMAND ${GENERATOR} ${OUTPUT_DIR} RESULT_VARIABLE rc)
if(NOT rc EQUAL 0)
  message(FATAL_ERROR "${GENERATOR} failed: ${rc}")
endif()
execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${name} ${COMMITTED} RESULT_VARIABLE diff)
if(NOT diff EQUAL 0)
  message(FATAL_ERROR "${COMMITTED} differs from what the artwork generator writes (${OUTPUT_DIR}/${name})")
endif()
get_filename_component(committed_dir ${COMMITTED} DIRECTORY)
file(GLOB drawn RELATIVE ${OUTPUT_DIR} ${OUTPUT_DIR}/*.png)
if(NOT drawn)
  message(FATAL_ERROR "the artwork generator drew no bitmaps in ${OUTPUT_DIR}")
endif()
foreach(png IN LISTS drawn)
  execute_process(COMMAND ${CMAKE_COMMAND} -E compare_files ${OUTPUT_DIR}/${png} ${committed_dir}/${png}
                  RESULT_VARIABLE diff)
  if(NOT diff EQUAL 0)
    message(FATAL_ERROR "${committed_dir}/${png} differs from what the artwork generator draws (${OUTPUT_DIR}/${png})")
  endif()
endforeach()
