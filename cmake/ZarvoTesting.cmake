# zarvo_add_test(NAME name SOURCES a.cpp ... LIBS lib ... [LABELS l ...] [XVFB])
# A Qt Test executable run by CTest, headless, with its own temporary program folder.
# XVFB: run on a real X display of its own (xvfb-run, scripts/deps.sh installs it) instead of
# the offscreen platform, for tests driven by key events through the real focus.
function(zarvo_add_test)
  cmake_parse_arguments(T "XVFB" "NAME;TIMEOUT" "SOURCES;LIBS;LABELS" ${ARGN})
  if(NOT ZARVO_BUILD_TESTS)
    return()
  endif()
  add_executable(${T_NAME} ${T_SOURCES})
  target_link_libraries(${T_NAME} PRIVATE Qt6::Test ${T_LIBS})
  set_target_properties(${T_NAME} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/tests)
  set(platform "QT_QPA_PLATFORM=offscreen")
  if(T_XVFB)
    find_program(ZARVO_XVFB_RUN xvfb-run)
    if(NOT ZARVO_XVFB_RUN)
      message(FATAL_ERROR "${T_NAME} needs xvfb-run: run scripts/deps.sh")
    endif()
    add_test(NAME ${T_NAME} COMMAND ${ZARVO_XVFB_RUN} -a -s "-screen 0 1280x1024x24"
      $<TARGET_FILE:${T_NAME}>)
    set(platform "QT_QPA_PLATFORM=xcb")
    # Real focus and activation: one at a time, also so that two xvfb-run never pick one display.
    set_tests_properties(${T_NAME} PROPERTIES RUN_SERIAL TRUE)
  else()
    add_test(NAME ${T_NAME} COMMAND ${T_NAME})
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  set_tests_properties(${T_NAME} PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    LABELS "${T_LABELS}"
    ENVIRONMENT "${platform};ZARVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZARVO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output")
endfunction()

# zarvo_add_pg_twin(NAME name [CASES f1 f2 ...])
# The same test executable once more as "<name>_pg", on PostgreSQL: the test cluster of the run
# (scripts/pgcluster.sh, the pgcluster fixture) and ZARVO_TEST_ENGINE=postgresql, which
# testutil's account sets follow. CASES limits it to the named test functions.
set(ZARVO_PG_STATE ${CMAKE_BINARY_DIR}/pgcluster.state)
function(zarvo_add_pg_twin)
  cmake_parse_arguments(T "" "NAME;TIMEOUT" "CASES" ${ARGN})
  if(NOT ZARVO_BUILD_TESTS OR NOT TARGET ${T_NAME})
    return()
  endif()
  if(NOT T_TIMEOUT)
    set(T_TIMEOUT 300)
  endif()
  add_test(NAME ${T_NAME}_pg COMMAND ${T_NAME} ${T_CASES})
  set_tests_properties(${T_NAME}_pg PROPERTIES
    TIMEOUT ${T_TIMEOUT}
    FIXTURES_REQUIRED pgcluster
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;ZARVO_SOURCE_DIR=${CMAKE_SOURCE_DIR};ZARVO_TEST_OUTPUT=${CMAKE_BINARY_DIR}/test-output;ZARVO_TEST_ENGINE=postgresql;ZARVO_PG_STATE=${ZARVO_PG_STATE}")
endfunction()
