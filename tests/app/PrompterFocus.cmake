# The prompter must not take the keyboard focus from the program the user
# types in: checked on a virtual X server of the check's own.
find_program(MOVENDO_XVFB_RUN xvfb-run)
if(MOVENDO_XVFB_RUN AND X11_FOUND AND X11_XTest_FOUND)
  add_executable(prompter_focus_check ${CMAKE_CURRENT_LIST_DIR}/focus/PrompterFocusCheck.cpp)
  target_link_libraries(prompter_focus_check PRIVATE app X11::X11 X11::Xtst movendo_common)
  add_test(NAME PrompterFocusXvfb
    COMMAND ${MOVENDO_XVFB_RUN} -a -s "-screen 0 1280x1024x24" $<TARGET_FILE:prompter_focus_check>)
  set_tests_properties(PrompterFocusXvfb PROPERTIES
    ENVIRONMENT "LANG=de_DE.UTF-8" TIMEOUT 120 SKIP_RETURN_CODE 77)
else()
  add_test(NAME PrompterFocusXvfb COMMAND ${CMAKE_COMMAND} -E echo "skipped: xvfb-run or the XTest library is missing")
  set_tests_properties(PrompterFocusXvfb PROPERTIES SKIP_REGULAR_EXPRESSION "skipped")
endif()
