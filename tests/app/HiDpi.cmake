# The program's own pictures on a screen at 200 %: the same tests as at
# 100 %, with Qt scaling everything by two.
add_test(NAME MainWindowPictures200 COMMAND test_app --gtest_filter=HiDpiPictures.*)
set_tests_properties(MainWindowPictures200 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2"
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test" TIMEOUT 60)
if(TARGET test_player_window)
  add_test(NAME PlayerPictures200 COMMAND test_player_window --gtest_filter=PlayerWindow.OwnPictures*)
  set_tests_properties(PlayerPictures200 PROPERTIES
    ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2;SDL_AUDIODRIVER=dummy"
    PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test" TIMEOUT 60)
endif()
add_test(NAME StatisticsSheet200 COMMAND test_app
  --gtest_filter=StatisticsSheetTest.AFortnightReadsWithoutCutTextAndTheChartShowsBothKindsOfDay)
set_tests_properties(StatisticsSheet200 PROPERTIES
  ENVIRONMENT "QT_QPA_PLATFORM=offscreen;QT_SCALE_FACTOR=2"
  PASS_REGULAR_EXPRESSION "\\[  PASSED  \\] 1 test" TIMEOUT 60)
