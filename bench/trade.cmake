# The purchase receipt entry: a 200-line receipt saved through the window's save path in process,
# beside a bare SQLite transaction inserting the same 200 rows.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_trade_receipt
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trade_receipt_save.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
# The sales entry: a 200-line sale through the window's save path beside a bare prepared SQLite
# transaction of the same 200 rows.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_trade_sale
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trade_sale_save.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
