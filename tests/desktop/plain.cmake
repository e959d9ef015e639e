# Tests of the desktop's plain C++ decisions; they run natively and, in the
# Windows cross build, under Wine.
add_executable(pomvee_desktop_facts_tests ${CMAKE_CURRENT_LIST_DIR}/busy_facts_test.cpp)
target_link_libraries(pomvee_desktop_facts_tests PRIVATE pomvee_desktop_facts pomvee_warnings
  GTest::gtest_main)
gtest_discover_tests(pomvee_desktop_facts_tests TEST_PREFIX desktop. DISCOVERY_TIMEOUT 30)
