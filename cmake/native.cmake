# Native targets: the core tests, the host-only tests, benchmarks and
# build-time tools.

include(${CMAKE_SOURCE_DIR}/cmake/core_tests.cmake)
foreach(t storage_tests logic_tests)
  add_test(NAME ${t} COMMAND ${t})
  set_tests_properties(${t} PROPERTIES ENVIRONMENT
                       "ASAN_OPTIONS=detect_leaks=1;UBSAN_OPTIONS=print_stacktrace=1")
endforeach()

# Tests that need the host: independent xBase readers, Python's csv module,
# child processes. They may test any portable layer.
file(GLOB QV_HOST_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/host/*.cpp)
if(QV_HOST_TEST_SOURCES)
  add_executable(host_tests ${QV_HOST_TEST_SOURCES}
                 ${CMAKE_SOURCE_DIR}/tests/core/test_support.cpp)
  target_link_libraries(host_tests PRIVATE qlogic gtest_main)
  target_compile_definitions(host_tests PRIVATE
    QV_SOURCE_DIR="${CMAKE_SOURCE_DIR}")
  add_test(NAME host_tests COMMAND host_tests)
endif()

# Build-time tools: each tools/<name>.cpp is a program.
file(GLOB QV_TOOL_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tools/*.cpp)
foreach(src ${QV_TOOL_SOURCES})
  get_filename_component(name ${src} NAME_WE)
  add_executable(${name} ${src})
  target_link_libraries(${name} PRIVATE qlogic)
endforeach()

# Benchmarks: each tests/bench/<name>.cpp is a program.
if(QV_BENCH)
  find_package(benchmark QUIET)
  find_library(QV_SQLITE sqlite3)
  file(GLOB QV_BENCH_SOURCES CONFIGURE_DEPENDS
       ${CMAKE_SOURCE_DIR}/tests/bench/*.cpp)
  if(benchmark_FOUND AND QV_SQLITE)
    foreach(src ${QV_BENCH_SOURCES})
      get_filename_component(name ${src} NAME_WE)
      add_executable(${name} ${src})
      target_link_libraries(${name} PRIVATE qlogic benchmark::benchmark
                            ${QV_SQLITE})
    endforeach()
  endif()
endif()

# The help table QUORHELP.DBF + QUORHELP.FPT, built with the engine from its
# readable source into help/ (the windows build takes it from there through
# QV_HELP_DIR). The core tests check what was built.
if(TARGET helpbuild)
  set(QV_HELP_SOURCE ${CMAKE_SOURCE_DIR}/resources/help/help.txt)
  set(QV_HELP_OUT ${CMAKE_BINARY_DIR}/help)
  add_custom_command(
    OUTPUT ${QV_HELP_OUT}/QUORHELP.DBF ${QV_HELP_OUT}/QUORHELP.FPT
    COMMAND ${CMAKE_COMMAND} -E make_directory ${QV_HELP_OUT}
    COMMAND helpbuild --date-epoch ${QV_SOURCE_DATE_EPOCH} ${QV_HELP_SOURCE}
            ${QV_HELP_OUT}
    DEPENDS helpbuild ${QV_HELP_SOURCE}
    COMMENT "Building the help table from resources/help/help.txt")
  add_custom_target(helptable ALL DEPENDS ${QV_HELP_OUT}/QUORHELP.DBF
                    ${QV_HELP_OUT}/QUORHELP.FPT)
  add_dependencies(logic_tests helptable)
  target_compile_definitions(logic_tests PRIVATE
    QV_HELP_SOURCE="${QV_HELP_SOURCE}" QV_HELP_TABLE_DIR="${QV_HELP_OUT}")
endif()
