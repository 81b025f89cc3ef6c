# The server module: a one-row query over loopback TCP against a bare frame round trip, and a
# document save through the server module against a bare SQLite transaction.
if(TARGET zarvo_server AND TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_server
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_server_query.cpp
            ${CMAKE_CURRENT_LIST_DIR}/bench_server_save.cpp
    LIBS zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Network)
  target_link_libraries(bench_server PRIVATE benchmark::benchmark_main)
endif()

# A real user's log-in and query while 40 connections guess passwords, against the same without.
if(TARGET zarvo_server AND TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_server_login
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_server_login.cpp
    LIBS zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Network)
  target_link_libraries(bench_server_login PRIVATE benchmark::benchmark_main)
endif()
