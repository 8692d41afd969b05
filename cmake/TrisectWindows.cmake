# Settings of the Windows build (mingw-w64, everything linked statically).

# The prefix's expat is a static library: no dllimport on its functions.
add_compile_definitions(XML_STATIC)

# Release binaries without symbol tables and debug sections (the static C++
# runtime brings its own): the module is about half the size.
add_link_options($<$<CONFIG:Release>:-s>)
