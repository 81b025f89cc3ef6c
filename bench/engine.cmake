# Document save through the engine (triggers, stock check) beside a bare SQLite transaction.
if(TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_document_save
    SOURCES bench_engine_document_save.cpp
    LIBS zarvo_testutil zarvo_engine zarvo_schema SQLite::SQLite3 Qt6::Core)
endif()
