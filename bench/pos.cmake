# The till's start to the ready window after an offline log-in, beside a bare Qt window on the
# same store.
if(TARGET zarvo_pos_ui)
  zarvo_add_bench(NAME bench_pos_start
    SOURCES bench_pos_start.cpp
    LIBS zarvo_pos_ui zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
  target_compile_definitions(bench_pos_start PRIVATE ZARVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(bench_pos_start zarvo_posstore zarvores)
endif()

# Saving a bill online (server module in process) and offline (local store) beside bare
# prepared transactions; 50 tills over loopback beside a bare writer's rate.
if(TARGET zarvo_pos_core AND TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_pos_save
    SOURCES bench_pos_save.cpp
    LIBS zarvo_pos_core zarvo_testutil SQLite::SQLite3 Qt6::Network)
  target_compile_definitions(bench_pos_save PRIVATE ZARVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(bench_pos_save zarvo_posstore)
endif()
