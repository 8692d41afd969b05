# Settings for the Windows build that follow from its static dependencies.

# The prefix's expat is a static library: no dllimport on its functions.
add_compile_definitions(XML_STATIC)
