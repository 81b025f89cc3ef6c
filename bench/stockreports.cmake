# The stock movement summary and the stock query (bench_stock_reports; set-up in stockreportdata.h) over a year of document lines and about 200,000
# stock rows through the windows' data path, beside bare hand-written SQLite queries.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_stock_reports
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_stock_reports.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
# The sales ranking and the business analysis on the same account sets.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_sales_analysis
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sales_analysis.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
