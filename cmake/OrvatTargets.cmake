# Helpers for test binaries: one per folder, registered with CTest.
#
#   orvat_add_test(<name> SOURCES a.cpp b.cpp [PLATFORM_ONLY])
#
# A test binary links the test support library (env file of the test services, scratch
# databases) and either the platform library alone or the whole application library.
function(orvat_add_test name)
  cmake_parse_arguments(ARG "PLATFORM_ONLY" "" "SOURCES" ${ARGN})
  add_executable(${name} ${ARG_SOURCES})
  if(ARG_PLATFORM_ONLY)
    target_link_libraries(${name} PRIVATE orvat_platform)
  else()
    target_link_libraries(${name} PRIVATE orvat_lib)
  endif()
  target_link_libraries(${name} PRIVATE orvat_testsupport GTest::gtest GTest::gmock orvat_warnings)
  target_precompile_headers(${name} REUSE_FROM orvat_platform)
  # One CTest entry per binary: a binary sets up its scratch databases once for all its cases.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 900)
endfunction()
