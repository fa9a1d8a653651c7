# The player program: the user's wait from "Jetzt" until the page is drawn
# (started then, or in advance while the prompter shows), the memory of all
# processes while a page shows, and the resident program's memory over 20
# exercises (also with the resident program's main window). Runs itself on
# a virtual display (xvfb-run).
if(TARGET movendo-player)
  movendo_add_bench(bench_player ${CMAKE_CURRENT_LIST_DIR}/PlayerBench.cpp)
  target_link_libraries(bench_player PRIVATE app player_window Qt6::Widgets)
  target_compile_definitions(bench_player PRIVATE MOVENDO_PLAYER="$<TARGET_FILE:movendo-player>"
    MOVENDO_DATA_DIR="${PROJECT_SOURCE_DIR}/data")
  add_dependencies(bench_player movendo-player)
endif()
