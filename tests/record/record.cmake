# The lesson's record: its actions and text, and undo and redo by replay.
add_executable(zukei_record_tests record/lesson_record_test.cpp record/record_replay_test.cpp)
target_link_libraries(zukei_record_tests PRIVATE zukei_record zukei_headless GTest::gtest_main)
gtest_discover_tests(zukei_record_tests)
