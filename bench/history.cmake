# The history after five years of use: what the sheet reads, the export,
# the first write of a run, the file's size, and the sheet that shows it.
movendo_add_bench(bench_history ${CMAKE_CURRENT_SOURCE_DIR}/HistoryBench.cpp)
target_link_libraries(bench_history PRIVATE history_store app)
