# The till's synchronisation pass: the download rewrite of the local store beside a bare
# transaction inserting the same rows, and the upload of offline bills beside saving them online.
if(TARGET zarvo_pos_core AND TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_pos_sync
    SOURCES bench_pos_sync.cpp
    LIBS zarvo_pos_core zarvo_testutil SQLite::SQLite3 Qt6::Network)
  target_compile_definitions(bench_pos_sync PRIVATE ZARVO_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
  add_dependencies(bench_pos_sync zarvo_posstore)
endif()
