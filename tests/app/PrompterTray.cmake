# While the prompter asks, the notification icon in an XEmbed notification
# area (trayer) takes clicks and its menu works: checked on a virtual X
# server of the check's own, with clicks made by xdotool.
find_program(MOVENDO_XVFB_RUN xvfb-run)
find_program(MOVENDO_TRAYER trayer)
find_program(MOVENDO_XDOTOOL xdotool)
if(MOVENDO_XVFB_RUN AND MOVENDO_TRAYER AND MOVENDO_XDOTOOL)
  add_executable(prompter_tray_check ${CMAKE_CURRENT_LIST_DIR}/tray/PrompterTrayCheck.cpp)
  target_include_directories(prompter_tray_check PRIVATE ${CMAKE_CURRENT_LIST_DIR}/../common)
  target_link_libraries(prompter_tray_check PRIVATE app movendo_common)
  add_test(NAME PrompterTrayXvfb
    COMMAND ${MOVENDO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:prompter_tray_check>)
  set_tests_properties(PrompterTrayXvfb PROPERTIES
    ENVIRONMENT "LANG=de_DE.UTF-8;SDL_AUDIODRIVER=dummy" TIMEOUT 400 SKIP_RETURN_CODE 77)
else()
  add_test(NAME PrompterTrayXvfb COMMAND ${CMAKE_COMMAND} -E echo "skipped: xvfb-run, trayer or xdotool is missing")
  set_tests_properties(PrompterTrayXvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()
