# Helpers for test binaries: one per folder, registered with CTest.
#
#   orvat_add_test(<name> SOURCES a.cpp b.cpp [PLATFORM_ONLY])
#
# A test binary links the test support library (env file of the test services, scratch
# databases) and either the platform library alone or the whole application library.
# Seconds each long binary took in a full run on 2 cores (`taskset -c 0,1`, two at a time, on a
# machine at load average 25), divided among its shards; ctest starts the higher ones first.
# demo_check (each of its two halves) was not in that run: its figure is the ratio to app_tests of
# earlier runs.
set(ORVAT_TEST_COST_updater_tests 55)
set(ORVAT_TEST_COST_demo_check 165)
set(ORVAT_TEST_COST_messaging_berichten_tests 118)
set(ORVAT_TEST_COST_declarations_tests 104)
set(ORVAT_TEST_COST_startup_tests 101)
set(ORVAT_TEST_COST_platform_db_tests 84)
set(ORVAT_TEST_COST_documents_records_tests 83)
set(ORVAT_TEST_COST_core_tests 74)
set(ORVAT_TEST_COST_uwv_tests 73)
set(ORVAT_TEST_COST_messaging_readers_tests 70)
set(ORVAT_TEST_COST_documents_office_tests 65)
set(ORVAT_TEST_COST_messaging_writer_tests 62)
set(ORVAT_TEST_COST_app_tests 59)
set(ORVAT_TEST_COST_hours_tests 59)
set(ORVAT_TEST_COST_support_plans_tests 54)
set(ORVAT_TEST_COST_messaging_tests 49)
set(ORVAT_TEST_COST_clients_dossier_tests 48)
set(ORVAT_TEST_COST_documents_library_tests 46)
set(ORVAT_TEST_COST_platform_office_tests 45)
set(ORVAT_TEST_COST_tasks_tests 43)
set(ORVAT_TEST_COST_clients_lists_tests 40)
set(ORVAT_TEST_COST_declarations_frame_tests 37)
set(ORVAT_TEST_COST_indications_tab_tests 36)
set(ORVAT_TEST_COST_indications_tests 36)
set(ORVAT_TEST_COST_indications_registration_tests 36)
set(ORVAT_TEST_COST_documents_portal_tests 35)
set(ORVAT_TEST_COST_reports_clients_tests 35)
set(ORVAT_TEST_COST_clients_record_tests 33)
set(ORVAT_TEST_COST_documents_frame_tests 33)
set(ORVAT_TEST_COST_documents_tests 33)
set(ORVAT_TEST_COST_documents_forms_tests 29)
set(ORVAT_TEST_COST_clients_dossier_parts_tests 29)
set(ORVAT_TEST_COST_indications_requests_tests 29)
set(ORVAT_TEST_COST_trajectories_relations_tests 26)
set(ORVAT_TEST_COST_indications_contract_tests 25)
set(ORVAT_TEST_COST_platform_ui_tests 24)
set(ORVAT_TEST_COST_messaging_render_tests 23)
set(ORVAT_TEST_COST_indications_catalog_tests 21)
set(ORVAT_TEST_COST_trajectories_tests 21)
set(ORVAT_TEST_COST_hr_tests 20)
set(ORVAT_TEST_COST_documents_mail_tests 20)
set(ORVAT_TEST_COST_declarations_reports_tests 18)
set(ORVAT_TEST_COST_platform_report_tests 15)
set(ORVAT_TEST_COST_platform_net_tests 15)

# GoogleTest shards of the binaries too long for one entry (their cases are independent).
set(ORVAT_TEST_SHARDS_app_tests 4)
# updater_tests: its six end-to-end update cases take about a minute each on 2 cores; seven
# shards give each its own, so no shard runs much over a minute.
set(ORVAT_TEST_SHARDS_updater_tests 7)
set(ORVAT_TEST_SHARDS_startup_tests 2)
set(ORVAT_TEST_SHARDS_core_tests 2)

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
  # One CTest entry per binary, or, for a long binary whose cases are independent, one per
  # GoogleTest shard: each shard is a process of its own with its own scratch databases and
  # VECOZO peer, so the shards run side by side.
  set(_entries ${name})
  set(_shards 1)
  if(DEFINED ORVAT_TEST_SHARDS_${name})
    set(_shards ${ORVAT_TEST_SHARDS_${name}})
    set(_entries)
    math(EXPR _last "${_shards} - 1")
    foreach(_i RANGE ${_last})
      list(APPEND _entries ${name}_shard${_i})
    endforeach()
  endif()
  set(_index 0)
  foreach(_entry IN LISTS _entries)
    add_test(NAME ${_entry} COMMAND ${name} --gtest_color=no)
    set(_env "QT_QPA_PLATFORM=offscreen;ORVAT_SOURCE_DIR=${CMAKE_SOURCE_DIR}")
    if(_shards GREATER 1)
      list(APPEND _env "GTEST_TOTAL_SHARDS=${_shards}" "GTEST_SHARD_INDEX=${_index}")
    endif()
    set_tests_properties(${_entry} PROPERTIES
      WORKING_DIRECTORY ${CMAKE_BINARY_DIR}
      ENVIRONMENT "${_env}"
      TIMEOUT 900)
    # Longest first, so a short one does not leave a long one running last alone.
    if(DEFINED ORVAT_TEST_COST_${name})
      set_tests_properties(${_entry} PROPERTIES COST ${ORVAT_TEST_COST_${name}})
    endif()
    math(EXPR _index "${_index} + 1")
  endforeach()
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
  # An edit of the list takes effect in the next build, not only after a fresh configure.
  set_property(DIRECTORY ${CMAKE_SOURCE_DIR} APPEND PROPERTY CMAKE_CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/cmake/unity-skip.txt)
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
