# The prompter's place on a 1280 x 1024 primary screen: the placement test
# once more on an offscreen screen of that size.
set(_screen_config ${CMAKE_CURRENT_BINARY_DIR}/offscreen-1280x1024.json)
file(WRITE ${_screen_config}
  "{ \"screens\": [ { \"name\": \"Screen1280\", \"x\": 0, \"y\": 0, \"width\": 1280, \"height\": 1024, \"logicalDpi\": 96, \"logicalBaseDpi\": 96, \"dpr\": 1 } ] }\n")
add_test(NAME PrompterScreen1280x1024
  COMMAND test_app --gtest_filter=PrompterTest.PlacedThirtyPixelsFromTopAndRightOfThePrimaryScreen)
set_tests_properties(PrompterScreen1280x1024 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen:configfile=${_screen_config};MOVENDO_TEST_SCREEN=1280x1024;LANG=de_DE.UTF-8"
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test"
  TIMEOUT 60)
