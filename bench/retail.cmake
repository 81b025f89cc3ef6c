# The member list of 1,000,000 members: opening the list window until its first page shows, the
# "[今天]" link and a filter text, beside a bare SQLite read of the same page.
if(TARGET VQ700 AND TARGET zarvo_testutil AND TARGET zarvo_server)
  zarvo_add_bench(NAME bench_retail_members
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_retail_members.cpp
    LIBS VQ700 zarvo_server zarvo_testutil SQLite::SQLite3 Qt6::Widgets)
endif()
