# The notification icon with a StatusNotifierItem host: the check is the
# host's watcher on a session bus of its own (dbus-run-session) and runs the
# real program on a virtual X server (xdotool looks for its window).
find_program(MOVENDO_XVFB_RUN xvfb-run)
find_program(MOVENDO_DBUS_RUN_SESSION dbus-run-session)
find_program(MOVENDO_XDOTOOL xdotool)
if(MOVENDO_XVFB_RUN AND MOVENDO_DBUS_RUN_SESSION AND MOVENDO_XDOTOOL)
  add_executable(sni_tray_check ${CMAKE_CURRENT_LIST_DIR}/sni/SniTrayCheck.cpp)
  target_link_libraries(sni_tray_check PRIVATE Qt6::DBus movendo_common)
  add_dependencies(sni_tray_check movendo)
  add_test(NAME SniTrayXvfb
    COMMAND ${MOVENDO_DBUS_RUN_SESSION} -- ${MOVENDO_XVFB_RUN} -a -s "-screen 0 1024x768x24"
      $<TARGET_FILE:sni_tray_check> $<TARGET_FILE:movendo>)
  set_tests_properties(SniTrayXvfb PROPERTIES
    ENVIRONMENT "LANG=de_DE.UTF-8" TIMEOUT 400 SKIP_RETURN_CODE 77)
else()
  add_test(NAME SniTrayXvfb COMMAND ${CMAKE_COMMAND} -E echo "skipped: xvfb-run, dbus-run-session or xdotool is missing")
  set_tests_properties(SniTrayXvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()
