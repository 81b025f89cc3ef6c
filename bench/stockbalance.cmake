# The cost recomputation SYS_CBKS and the balance check V_CHECKKC over 1,000,000 and 2,000,000
# document lines, in process, beside a bare ordered read of the same lines.
if(TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_stock_balance
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stock_balance.cpp
    LIBS zarvo_server zarvo_testutil SQLite::SQLite3)
endif()
