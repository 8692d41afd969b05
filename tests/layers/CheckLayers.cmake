# Checks the include graph of the source folders against their layers: a
# folder includes only itself and the folders its row allows, each of which
# lies below it, so the graph follows CONTRIBUTING.md's order and has no
# cycle. Includes are read from the sources as they are ("folder/File.h").
#   cmake -DSOURCE_DIR=<tree> -P CheckLayers.cmake
cmake_minimum_required(VERSION 3.20)

# Folder: the folders it may include; each row names only folders above it.
set(layers vst platform dsp description gui plugin vst2 views editor host tools)
set(allowed_vst "")
set(allowed_platform "")
set(allowed_dsp "")
set(allowed_description vst platform)
set(allowed_gui vst platform)
set(allowed_plugin vst platform dsp description)
set(allowed_vst2 vst platform dsp description plugin)
set(allowed_views vst platform dsp description gui)
set(allowed_editor vst platform description gui views)
set(allowed_host vst platform)
set(allowed_tools vst platform dsp description plugin views host)
# Generated headers land in a folder of their own name.
set(generated resources)
# Single files that may reach further than their folder: the editor's entry,
# which hands the VST 2.4 instance its editor.
set(allowed_file_editor/EditorEntry.cpp plugin vst2)

if(NOT SOURCE_DIR)
  message(FATAL_ERROR "SOURCE_DIR not set")
endif()

# The table itself: every row names only folders listed before its own.
set(below "")
foreach(layer IN LISTS layers)
  foreach(dep IN LISTS allowed_${layer})
    if(NOT dep IN_LIST below)
      message(FATAL_ERROR "layer table: ${layer} may include ${dep}, which is not below it")
    endif()
  endforeach()
  list(APPEND below ${layer})
endforeach()

set(known ${layers} ${generated})
set(violations "")
set(checked 0)
foreach(layer IN LISTS layers)
  file(GLOB_RECURSE sources LIST_DIRECTORIES false RELATIVE ${SOURCE_DIR}
       ${SOURCE_DIR}/${layer}/*.h ${SOURCE_DIR}/${layer}/*.cpp ${SOURCE_DIR}/${layer}/*.in)
  foreach(source IN LISTS sources)
    math(EXPR checked "${checked} + 1")
    file(STRINGS ${SOURCE_DIR}/${source} lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")
    foreach(line IN LISTS lines)
      string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]*)\".*$" "\\1" header "${line}")
      if(NOT header MATCHES "/")
        continue()
      endif()
      string(REGEX REPLACE "/.*$" "" folder "${header}")
      if(folder STREQUAL layer OR folder IN_LIST allowed_${layer} OR folder IN_LIST allowed_file_${source})
        continue()
      endif()
      if(folder IN_LIST generated AND layer STREQUAL "plugin")
        continue()
      endif()
      if(NOT folder IN_LIST known AND NOT EXISTS ${SOURCE_DIR}/${layer}/${header})
        continue() # a system or library header in quotes
      endif()
      list(APPEND violations "${source} includes \"${header}\": ${layer} may not include ${folder}")
    endforeach()
  endforeach()
endforeach()

if(checked EQUAL 0)
  message(FATAL_ERROR "no sources found under ${SOURCE_DIR}")
endif()
if(violations)
  list(JOIN violations "\n  " text)
  message(FATAL_ERROR "includes against the layers (CONTRIBUTING.md, Layout and dependencies):\n  ${text}")
endif()
message(STATUS "${checked} files follow the layers")
