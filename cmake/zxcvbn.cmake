# zxcvbn-c, the password strength estimate, as scripts/zxcvbn.sh fetched
# it from Debian's source archive into the build tree (it is never kept in
# the repository): its sources in QV_ZXCVBN_DIR/src, the dictionary made
# from its word lists in QV_ZXCVBN_DIR/gen. Compiled here for each build as
# the library qzxcvbn, under its own warnings; the Windows build gives it
# the empty stdafx.h it includes under _WIN32.
set(QV_ZXCVBN_DIR "${CMAKE_SOURCE_DIR}/build/zxcvbn" CACHE PATH
    "zxcvbn-c as scripts/zxcvbn.sh fetched it")
set(QV_ZXCVBN_SOURCE ${QV_ZXCVBN_DIR}/src)
if(NOT EXISTS ${QV_ZXCVBN_SOURCE}/zxcvbn.c OR
   NOT EXISTS ${QV_ZXCVBN_DIR}/gen/dict-src.h)
  message(FATAL_ERROR "zxcvbn-c is not in ${QV_ZXCVBN_DIR}: run scripts/setup.sh")
endif()

add_library(qzxcvbn STATIC ${QV_ZXCVBN_SOURCE}/zxcvbn.c)
target_include_directories(qzxcvbn SYSTEM PUBLIC ${QV_ZXCVBN_SOURCE})
target_include_directories(qzxcvbn PRIVATE ${QV_ZXCVBN_DIR}/gen)
target_compile_options(qzxcvbn PRIVATE -w
  -fmacro-prefix-map=${QV_ZXCVBN_DIR}/=)
if(QV_IS_WINDOWS)
  file(CONFIGURE OUTPUT ${QV_GENERATED_DIR}/zxcvbn/stdafx.h CONTENT "")
  target_include_directories(qzxcvbn PRIVATE ${QV_GENERATED_DIR}/zxcvbn)
else()
  target_link_libraries(qzxcvbn PUBLIC m)
endif()
# Its own test cases (password and expected bits), for the core tests.
set(QV_ZXCVBN_TESTCASES ${QV_ZXCVBN_SOURCE}/testcases.txt)
