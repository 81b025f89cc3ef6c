# The point-of-sale sales summary by terminal over 1,000,000 bill lines through the report's
# statement, beside a bare SQLite GROUP BY of the same lines joined with their heads.
if(TARGET VQ700 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_pos_reports
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_pos_reports.cpp
    LIBS VQ700 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
