# Several monitors: the prompter and the exercise on the monitor under the
# mouse pointer, the other monitors covered, on an offscreen desktop of two
# monitors side by side (the left one primary).
set(_two_screens ${CMAKE_CURRENT_BINARY_DIR}/offscreen-two-monitors.json)
file(WRITE ${_two_screens}
  "{ \"screens\": [ { \"name\": \"Left\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 },\n"
  "  { \"name\": \"Right\", \"x\": 1280, \"y\": 0, \"width\": 1920, \"height\": 1080, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
add_test(NAME PrompterTwoScreens COMMAND test_app --gtest_filter=PrompterScreensTest.*)
set_tests_properties(PrompterTwoScreens PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${_two_screens};LANG=de_DE.UTF-8"
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test" TIMEOUT 60)
if(TARGET test_player_window)
  add_test(NAME PlayerTwoScreens COMMAND test_player_window --gtest_filter=ExercisesScreensTest.*)
  set_tests_properties(PlayerTwoScreens PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${_two_screens};LANG=de_DE.UTF-8"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 2 tests" TIMEOUT 120)
endif()
