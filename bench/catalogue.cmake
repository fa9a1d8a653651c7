# Loading a large exercise folder against a plain recursive listing of it.
movendo_add_bench(bench_catalogue ${CMAKE_CURRENT_SOURCE_DIR}/CatalogueBench.cpp)
target_link_libraries(bench_catalogue PRIVATE catalogue)
