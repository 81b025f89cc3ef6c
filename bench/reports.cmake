# The sales reports over a year of document lines through the windows' data path beside bare
# SQLite queries, and the export of a 100,000-row report beside bare libxlsxwriter.
if(TARGET VQ200 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  pkg_check_modules(BENCH_XLSXWRITER REQUIRED IMPORTED_TARGET xlsxwriter)
  zarvo_add_bench(NAME bench_trade_reports
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_trade_reports.cpp
    LIBS VQ200 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets
      PkgConfig::BENCH_XLSXWRITER)
endif()
