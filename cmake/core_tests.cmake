# The core tests of the two portable layers, each program linked with its
# layer only: logic_tests the tests of accounts, sections and extras
# (files named registry_*, accounts_*, section_*, sections_*, page_bindings_*,
# extras_*, main_layout_*),
# storage_tests every other test in tests/core. Both take the test support
# (temporary folders, the message recorder).
file(GLOB QV_CORE_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/core/*.cpp)
set(QV_TEST_SUPPORT ${CMAKE_SOURCE_DIR}/tests/core/test_support.cpp)
list(REMOVE_ITEM QV_CORE_TEST_SOURCES ${QV_TEST_SUPPORT})
set(QV_LOGIC_TEST_SOURCES ${QV_CORE_TEST_SOURCES})
list(FILTER QV_LOGIC_TEST_SOURCES INCLUDE REGEX
     "/(registry|accounts|sections?|page_bindings|extras|main_layout)_[^/]*\\.cpp$")
set(QV_STORAGE_TEST_SOURCES ${QV_CORE_TEST_SOURCES})
list(REMOVE_ITEM QV_STORAGE_TEST_SOURCES ${QV_LOGIC_TEST_SOURCES})

add_executable(storage_tests ${QV_STORAGE_TEST_SOURCES} ${QV_TEST_SUPPORT})
target_link_libraries(storage_tests PRIVATE qstorage gtest_main)
add_executable(logic_tests ${QV_LOGIC_TEST_SOURCES} ${QV_TEST_SUPPORT})
target_link_libraries(logic_tests PRIVATE qlogic gtest_main)
