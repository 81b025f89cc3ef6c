# Document saves on PostgreSQL: the engine beside a bare pipelined libpq transaction.
if(TARGET zarvo_testutil)
  zarvo_add_bench(NAME bench_pg_document_save
    SOURCES bench_pg_document_save.cpp
    LIBS zarvo_testutil zarvo_engine PkgConfig::LIBPQ Qt6::Core)
  target_compile_definitions(bench_pg_document_save PRIVATE
    ZARVO_SOURCE_DIR_PATH="${PROJECT_SOURCE_DIR}")
endif()
