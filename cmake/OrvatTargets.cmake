# Helpers for test binaries: one per folder, registered with CTest.
#
#   orvat_add_test(<name> SOURCES a.cpp b.cpp [PLATFORM_ONLY])
#
# A test binary links the test support library (env file of the test services, scratch
# databases) and either the platform library alone or the whole application library.
# Seconds each long binary took in a full run (2 cores); ctest starts the higher ones first. The
# binaries that share the VECOZO peer (app 51 s, messaging_berichten 30, declarations 19,
# messaging 15, platform_net 4) run one after another, so they count as the longest.
set(ORVAT_TEST_COST_app_tests 400)
set(ORVAT_TEST_COST_messaging_berichten_tests 390)
set(ORVAT_TEST_COST_declarations_tests 385)
set(ORVAT_TEST_COST_messaging_tests 380)
set(ORVAT_TEST_COST_platform_net_tests 370)
set(ORVAT_TEST_COST_demo_check 52)
set(ORVAT_TEST_COST_updater_tests 46)
set(ORVAT_TEST_COST_startup_tests 39)
set(ORVAT_TEST_COST_core_tests 30)
set(ORVAT_TEST_COST_uwv_tests 19)
set(ORVAT_TEST_COST_hours_tests 18)
set(ORVAT_TEST_COST_messaging_readers_tests 18)
set(ORVAT_TEST_COST_documents_records_tests 17)
set(ORVAT_TEST_COST_support_plans_tests 15)
set(ORVAT_TEST_COST_documents_library_tests 11)
set(ORVAT_TEST_COST_tasks_tests 11)
set(ORVAT_TEST_COST_clients_lists_tests 10)
set(ORVAT_TEST_COST_clients_dossier_tests 8)
set(ORVAT_TEST_COST_indications_requests_tests 7)
set(ORVAT_TEST_COST_messaging_writer_tests 7)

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
  orvat_unity(${name})
  # One CTest entry per binary: a binary sets up its scratch databases once for all its cases.
  add_test(NAME ${name} COMMAND ${name} --gtest_color=no)
  set_tests_properties(${name} PROPERTIES
    WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ORVAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}"
    TIMEOUT 900)
  # Longest binaries first, so a short one does not leave a long one running last alone; the
  # ones that share the VECOZO peer run one after another, so they count as the longest.
  if(DEFINED ORVAT_TEST_COST_${name})
    set_tests_properties(${name} PROPERTIES COST ${ORVAT_TEST_COST_${name}})
  endif()
  # These read and reset the state of the one VECOZO test peer: never two at the same time.
  if(name MATCHES "^(platform_net|messaging|messaging_berichten|declarations|app)_tests$")
    set_tests_properties(${name} PROPERTIES RESOURCE_LOCK vecozo_peer)
  endif()
endfunction()

# A source folder: its *.cpp/*.h go into orvat_lib (or, with PLATFORM, orvat_platform) and its
# tests/*.cpp into one test binary named after the folder ("platform/db" -> platform_db_tests).
#
#   orvat_folder([PLATFORM] [EXTRA_TEST_SOURCES file ...])
function(orvat_folder)
  cmake_parse_arguments(ARG "PLATFORM" "" "EXTRA_TEST_SOURCES" ${ARGN})
  if(ARG_PLATFORM)
    set(_lib orvat_platform)
    set(_only PLATFORM_ONLY)
  else()
    set(_lib orvat_lib)
    set(_only "")
  endif()
  file(GLOB _src CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/*.h)
  if(_src)
    target_sources(${_lib} PRIVATE ${_src})
  endif()
  if(ORVAT_BUILD_TESTS)
    file(GLOB _tests CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/tests/*.h)
    if(_tests)
      file(RELATIVE_PATH _rel ${CMAKE_SOURCE_DIR} ${CMAKE_CURRENT_SOURCE_DIR})
      string(REPLACE "/" "_" _name "${_rel}")
      orvat_add_test(${_name}_tests SOURCES ${_tests} ${ARG_EXTRA_TEST_SOURCES} ${_only})
    endif()
  endif()
endfunction()

# The unity build: a target's .cpp files compile in batches, each batch one translation unit, so
# the headers (Qt's above all) are parsed once per batch instead of once per file. A file-local
# name must therefore be unique in its target and a .cpp file #undefs its own macros; the
# unity_names test holds the tree to that. The few files that must compile alone are listed in
# cmake/unity-skip.txt.
set(ORVAT_UNITY_BATCH_SIZE 12 CACHE STRING "Source files per unity batch")

function(orvat_unity target)
  if(NOT ORVAT_UNITY_BUILD)
    return()
  endif()
  set_target_properties(${target} PROPERTIES UNITY_BUILD ON UNITY_BUILD_BATCH_SIZE ${ORVAT_UNITY_BATCH_SIZE})
  # GCC takes the .cpp files a batch includes for headers and warns on each anonymous-namespace
  # type they use; that warning is only meant for real headers.
  if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
    target_compile_options(${target} PRIVATE -Wno-subobject-linkage)
  endif()
  set_property(GLOBAL APPEND PROPERTY ORVAT_UNITY_TARGETS ${target})
endfunction()

# Keeps the files of cmake/unity-skip.txt out of the batches of every unity target, and writes
# each unity target's sources to <build>/unity-targets/<target>.txt for the unity_names test.
# Called once, after every target is declared.
function(orvat_apply_unity_skips)
  get_property(_targets GLOBAL PROPERTY ORVAT_UNITY_TARGETS)
  file(STRINGS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt _lines)
  set(_skips "")
  foreach(_line IN LISTS _lines)
    string(REGEX REPLACE "#.*" "" _line "${_line}")
    string(STRIP "${_line}" _line)
    if(_line)
      if(NOT EXISTS ${CMAKE_SOURCE_DIR}/${_line})
        message(FATAL_ERROR "cmake/unity-skip.txt names ${_line}, which does not exist")
      endif()
      list(APPEND _skips ${CMAKE_SOURCE_DIR}/${_line})
    endif()
  endforeach()
  file(REMOVE_RECURSE ${CMAKE_BINARY_DIR}/unity-targets)
  foreach(_t IN LISTS _targets)
    if(_skips)
      set_source_files_properties(${_skips} TARGET_DIRECTORY ${_t} PROPERTIES SKIP_UNITY_BUILD_INCLUSION ON)
    endif()
    file(GENERATE OUTPUT ${CMAKE_BINARY_DIR}/unity-targets/${_t}.txt
         CONTENT "$<TARGET_PROPERTY:${_t},SOURCE_DIR>\n$<JOIN:$<TARGET_PROPERTY:${_t},SOURCES>,\n>\n")
  endforeach()
endfunction()
