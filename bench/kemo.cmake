# The client dataset filled from a query of 50,000 rows of 20 columns, alone and shown in the grid
# model.
if(TARGET zarvo_testutil AND TARGET zarvo_kemo)
  zarvo_add_bench(NAME bench_dataset
    SOURCES bench_dataset.cpp
    LIBS zarvo_kemo zarvo_server zarvo_testutil Qt6::Widgets)
endif()
