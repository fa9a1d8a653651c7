# Loading, changing and saving a large settings file; reading every key of it.
movendo_add_bench(lxini ${CMAKE_CURRENT_LIST_DIR}/LxIniBench.cpp)
target_link_libraries(lxini PRIVATE lxlib)
