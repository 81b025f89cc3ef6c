# The transfer entry: a 200-line transfer saved through the window's save path in process, beside
# a bare SQLite transaction inserting the same 200 rows with prepared statements.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_trade_transfer
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trade_transfer_save.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
