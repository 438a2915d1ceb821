# The include layers: each source folder's CMakeLists.txt declares the folders its files may
# include besides its own, lowest layers first:
#
#   orvat_layer(ALLOWS folder ...)      e.g. orvat_layer(ALLOWS platform core documents)
#
# A top-level folder declares other top-level folders; core's rooms (core/data, core/procs,
# core/ui) declare the rooms below them. The include_layers test (tests/layers) reads the
# declarations and every source and fails on an include outside them, on a declaration above
# the layer rules and on a cycle. Test folders are not checked.
function(orvat_layer)
  cmake_parse_arguments(ARG "" "" "ALLOWS" ${ARGN})
  foreach(dir IN LISTS ARG_ALLOWS)
    if(NOT IS_DIRECTORY ${CMAKE_SOURCE_DIR}/${dir})
      message(FATAL_ERROR "orvat_layer in ${CMAKE_CURRENT_SOURCE_DIR}: ${dir} is no folder of the project")
    endif()
  endforeach()
  set_property(DIRECTORY PROPERTY ORVAT_LAYER_ALLOWS "${ARG_ALLOWS}")
endfunction()
