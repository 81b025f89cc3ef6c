# The system initialisation's goods import from a 100,000-row .xlsx file, in process, beside a
# bare prepared insert of the same staging rows.
if(TARGET zarvo_testutil AND TARGET VQ200 AND TARGET zarvo_sheet)
  zarvo_add_bench(NAME bench_sysinit
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_sysinit.cpp
    LIBS VQ200 zarvo_sheet zarvo_server zarvo_testutil SQLite::SQLite3)
endif()
