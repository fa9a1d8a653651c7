# The sound engine on SDL: memory while music loops and over many short
# queues (disk driver, faster than real time), and the cost of rest.
movendo_add_bench(bench_sound ${CMAKE_CURRENT_LIST_DIR}/SoundBench.cpp)
target_link_libraries(bench_sound PRIVATE sound sound_codecs mp3lame Qt6::Core)
