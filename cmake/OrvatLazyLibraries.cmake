# What the build saw of the libraries opened at their first use (platform/sys/lazy_library.h).
#
#   orvat_lazy_libraries(<target> <folder> <PREFIX> ...)
#
# For each pkg-config PREFIX (found with pkg_check_modules): its headers join <target>, and
# <folder>/orvat_lazy_libraries.h describes the library file the build found: its soname, and the
# version of every function it exports with a symbol version (`readelf --dyn-syms`), so the
# program asks the library at run time for exactly the functions it was compiled against
# (`dlvsym`). A library that versions none of its functions is looked up by name.
# The header defines, per PREFIX, `sys::lazy::k<Prefix>` (LIBCURL: kLibcurl) and
# ORVAT_LAZY_SONAMES, the list of the sonames.

function(_orvat_lazy_file out prefix)
  # The first entry of the pkg-config link line that is a file: the library itself.
  foreach(_entry IN LISTS ${prefix}_LINK_LIBRARIES)
    if(EXISTS "${_entry}")
      get_filename_component(_real "${_entry}" REALPATH)
      set(${out} "${_real}" PARENT_SCOPE)
      return()
    endif()
  endforeach()
  message(FATAL_ERROR "No library file for ${prefix} among '${${prefix}_LINK_LIBRARIES}'")
endfunction()

function(orvat_lazy_libraries target folder)
  find_program(ORVAT_READELF NAMES readelf ${CMAKE_READELF} REQUIRED)
  set(_text "// What the build saw of the libraries opened at their first use (made by CMake from\n")
  string(APPEND _text "// cmake/OrvatLazyLibraries.cmake; do not edit).\n#pragma once\n\n")
  string(APPEND _text "#include \"platform/sys/lazy_library.h\"\n\nnamespace sys::lazy {\n")
  set(_sonames "")
  foreach(_prefix IN LISTS ARGN)
    target_include_directories(${target} PUBLIC ${${_prefix}_INCLUDE_DIRS})
    target_compile_options(${target} PUBLIC ${${_prefix}_CFLAGS_OTHER})
    _orvat_lazy_file(_file ${_prefix})
    execute_process(COMMAND ${ORVAT_READELF} -d -W ${_file} OUTPUT_VARIABLE _dynamic ERROR_QUIET)
    if(_dynamic MATCHES "\\(SONAME\\)[^\n]*\\[([^]\n]+)\\]")
      set(_soname ${CMAKE_MATCH_1})
    else()
      get_filename_component(_soname "${_file}" NAME)
    endif()
    # "  557: 0000000000024ed0   161 FUNC    GLOBAL DEFAULT   13 curl_easy_init@@CURL_OPENSSL_4":
    # a function the file defines, at its default version.
    execute_process(COMMAND ${ORVAT_READELF} --dyn-syms -W ${_file} OUTPUT_VARIABLE _symbols ERROR_QUIET)
    string(REGEX MATCHALL "FUNC +(GLOBAL|WEAK) +DEFAULT +[0-9]+ +[A-Za-z0-9_]+@@[A-Za-z0-9_.]+" _defined "${_symbols}")
    string(SUBSTRING ${_prefix} 0 1 _first)
    string(SUBSTRING ${_prefix} 1 -1 _rest)
    string(TOLOWER ${_rest} _rest)
    set(_name "k${_first}${_rest}")
    set(_versions "")
    foreach(_line IN LISTS _defined)
      string(REGEX REPLACE ".* ([A-Za-z0-9_]+)@@([A-Za-z0-9_.]+)$" "    {\"\\1\", \"\\2\"},\n" _pair "${_line}")
      string(APPEND _versions "${_pair}")
    endforeach()
    if(_versions)
      string(APPEND _text "inline constexpr SymbolVersion ${_name}Versions[] = {\n${_versions}};\n")
      string(APPEND _text "inline constexpr LibraryFile ${_name}{\"${_soname}\", \"ORVAT_LIBRARY_${_prefix}\", ${_name}Versions};\n")
    else()
      string(APPEND _text "// ${_soname} versions none of its functions: looked up by name.\n")
      string(APPEND _text "inline constexpr LibraryFile ${_name}{\"${_soname}\", \"ORVAT_LIBRARY_${_prefix}\", {}};\n")
    endif()
    string(APPEND _sonames " \"${_soname}\",")
    message(STATUS "Opened at first use: ${_soname} (${_file})")
  endforeach()
  string(APPEND _text "}  // namespace sys::lazy\n\n#define ORVAT_LAZY_SONAMES${_sonames}\n")
  file(CONFIGURE OUTPUT ${folder}/orvat_lazy_libraries.h CONTENT "${_text}")
  target_include_directories(${target} PUBLIC ${folder})
endfunction()
