# Helpers for test binaries: one per folder, registered with CTest.
#
#   orvat_add_test(<name> SOURCES a.cpp b.cpp [PLATFORM_ONLY])
#
# A test binary links the test support library (env file of the test services, scratch
# databases) and either the platform library alone or the whole application library.
# Seconds each long binary (or each of its shards) took in a full run (2 cores); ctest starts
# the higher ones first.
set(ORVAT_TEST_COST_app_tests 60)
set(ORVAT_TEST_COST_demo_check 52)
set(ORVAT_TEST_COST_updater_tests 46)
set(ORVAT_TEST_COST_startup_tests 39)
set(ORVAT_TEST_COST_core_tests 30)
set(ORVAT_TEST_COST_messaging_berichten_tests 30)
set(ORVAT_TEST_COST_declarations_tests 19)
set(ORVAT_TEST_COST_uwv_tests 19)
set(ORVAT_TEST_COST_hours_tests 18)
set(ORVAT_TEST_COST_messaging_readers_tests 18)
set(ORVAT_TEST_COST_documents_records_tests 17)
set(ORVAT_TEST_COST_messaging_tests 15)
set(ORVAT_TEST_COST_support_plans_tests 15)
set(ORVAT_TEST_COST_documents_library_tests 11)
set(ORVAT_TEST_COST_tasks_tests 11)
set(ORVAT_TEST_COST_clients_lists_tests 10)
set(ORVAT_TEST_COST_clients_dossier_tests 8)
set(ORVAT_TEST_COST_indications_requests_tests 7)
set(ORVAT_TEST_COST_messaging_writer_tests 7)
set(ORVAT_TEST_COST_platform_net_tests 4)

# GoogleTest shards of the binaries too long for one entry (their cases are independent).
set(ORVAT_TEST_SHARDS_app_tests 4)
set(ORVAT_TEST_SHARDS_updater_tests 2)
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
