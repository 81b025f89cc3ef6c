# The receivables ledger summary through the window's data path beside the bare aggregate.
if(TARGET VQ_CW AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_settlement_ledger
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_settlement_ledger.cpp
    LIBS VQ_CW zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
