# The account-set backup against a plain copy plus deflate of the same file.
if(TARGET zarvo_server)
  zarvo_add_bench(NAME bench_backup SOURCES ${CMAKE_CURRENT_LIST_DIR}/bench_backup.cpp
    LIBS zarvo_server SQLite::SQLite3 ZLIB::ZLIB Qt6::Core)
endif()
