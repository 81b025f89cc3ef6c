# The till's start to the ready window after an offline log-in, beside a bare Qt window on the
# same store.
if(TARGET zarvo_pos_ui)
  zarvo_add_bench(NAME bench_pos_start
    SOURCES bench_pos_start.cpp
    LIBS zarvo_pos_ui zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
  target_compile_definitions(bench_pos_start PRIVATE ZARVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(bench_pos_start zarvo_posstore zarvores)
endif()
