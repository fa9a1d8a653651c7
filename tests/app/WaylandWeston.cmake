# The resident program under a real Wayland compositor (weston, headless,
# with XWayland); the script skips when weston or XWayland is missing.
add_executable(wayland_check ${CMAKE_CURRENT_LIST_DIR}/wayland/WaylandCheck.cpp)
target_include_directories(wayland_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
target_link_libraries(wayland_check PRIVATE app movendo_common)
add_dependencies(wayland_check movendo)
add_test(NAME app_wayland_weston
  COMMAND ${CMAKE_CURRENT_LIST_DIR}/wayland-weston.sh $<TARGET_FILE:movendo> $<TARGET_FILE:wayland_check>)
set_tests_properties(app_wayland_weston PROPERTIES
  ENVIRONMENT "LANG=de_DE.UTF-8;SDL_AUDIODRIVER=dummy" TIMEOUT 400 SKIP_RETURN_CODE 77)
