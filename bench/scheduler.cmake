# The scheduler's one-second countdown tick: idle time, one string, one label.
movendo_add_bench(scheduler ${CMAKE_CURRENT_LIST_DIR}/SchedulerBench.cpp)
target_link_libraries(scheduler PRIVATE app_scheduler Qt6::Widgets)
