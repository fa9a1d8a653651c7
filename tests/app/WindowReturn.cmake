# The main window comes back from the notification area every time, by every
# way (icon click, "Öffnen...", a second start): checked on a
# virtual X server of the check's own with the window manager openbox; the
# icon is clicked quickly and slowly in turn.
find_program(MOVENDO_XVFB_RUN xvfb-run)
find_program(MOVENDO_TRAYER trayer)
find_program(MOVENDO_XDOTOOL xdotool)
find_program(MOVENDO_OPENBOX openbox)
find_program(MOVENDO_XPROP xprop)
if(MOVENDO_XVFB_RUN AND MOVENDO_TRAYER AND MOVENDO_XDOTOOL AND MOVENDO_OPENBOX AND MOVENDO_XPROP)
  add_executable(window_return_check ${CMAKE_CURRENT_LIST_DIR}/restore/WindowReturnCheck.cpp)
  target_include_directories(window_return_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
  target_link_libraries(window_return_check PRIVATE app movendo_common)
  add_dependencies(window_return_check movendo)
  # 50 rounds per way, a few minutes: labelled "long", it runs once, in the
  # German pass of "make test". Any number of rounds by hand:
  # xvfb-run -a tests/window_return_check bin/movendo 20
  add_test(NAME WindowReturnXvfb
    COMMAND ${MOVENDO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:window_return_check>
      $<TARGET_FILE:movendo>)
  set_tests_properties(WindowReturnXvfb PROPERTIES LABELS long
    ENVIRONMENT "LANG=de_DE.UTF-8;SDL_AUDIODRIVER=dummy" TIMEOUT 900 SKIP_RETURN_CODE 77)
else()
  add_test(NAME WindowReturnXvfb COMMAND ${CMAKE_COMMAND} -E echo "skipped: xvfb-run, trayer, xdotool, openbox or xprop is missing")
  set_tests_properties(WindowReturnXvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()
