# The class link: what it carries (no network), and the link itself on brokers that each
# test starts on loopback in a temporary folder and stops by itself.
add_library(zukei_class_test_support STATIC classroom/test_broker.cpp classroom/link_cutter.cpp)
target_include_directories(zukei_class_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}/classroom)
target_compile_definitions(zukei_class_test_support PRIVATE
  ZUKEI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(zukei_class_test_support PUBLIC zukei_class_record)

add_executable(zukei_class_record_tests classroom/class_record_test.cpp)
target_compile_definitions(zukei_class_record_tests PRIVATE ZUKEI_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
target_link_libraries(zukei_class_record_tests PRIVATE zukei_class_test_support zukei_browser
                      GTest::gtest_main)
gtest_discover_tests(zukei_class_record_tests)

add_executable(zukei_class_link_tests
  classroom/class_broker_test.cpp
  classroom/class_link_test.cpp
  classroom/class_rights_test.cpp
  classroom/class_faults_test.cpp
  classroom/class_cluster_test.cpp
  classroom/class_command_test.cpp
  classroom/class_teacher_test.cpp
)
target_compile_definitions(zukei_class_link_tests PRIVATE
  ZUKEI_SOURCE_DIR="${PROJECT_SOURCE_DIR}"
  ZUKEI_CLASS_BINARY="$<TARGET_FILE:zukei-class>"
  ZUKEI_BINARY="$<TARGET_FILE:zukei>")
target_link_libraries(zukei_class_link_tests PRIVATE zukei_class_test_support zukei_class_link
                      zukei_class_window
                      zukei_test_support
                      PkgConfig::NATS GTest::gtest_main)
add_dependencies(zukei_class_link_tests zukei-class zukei)
gtest_discover_tests(zukei_class_link_tests PROPERTIES LABELS network)
