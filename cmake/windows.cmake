# Windows targets: Quorvane.exe, the core tests built for Windows, the
# in-process front-end tests and the end-to-end driver. All are linked
# statically, so each runs under Wine as it is.

enable_language(RC)
# No link time in the PE header (reproducible bytes); no build folder in
# __FILE__. Sections start on page boundaries in the file too, so that a
# loader can map them from the file instead of copying them into private
# memory (Wine copies the sections of an image whose file alignment is
# smaller than a page: the strength estimate's 1.4 MB dictionary would
# count among the private bytes).
add_link_options(-static -static-libgcc -static-libstdc++
                 -Wl,--no-insert-timestamp -Wl,--file-alignment,0x1000)
add_compile_options(
  $<$<COMPILE_LANGUAGE:C,CXX>:-fmacro-prefix-map=${CMAKE_SOURCE_DIR}/=>)
add_compile_definitions(WINVER=0x0501 _WIN32_WINNT=0x0501 _WIN32_IE=0x0500)

set(QV_WIN_LIBS comctl32 comdlg32 user32 gdi32 shell32 kernel32 advapi32 ole32)
set(QV_RESOURCES ${CMAKE_SOURCE_DIR}/resources/Quorvane.rc)
# windres dependencies are not scanned: rebuild the resources when any
# script, id header, bitmap, icon or manifest under resources/ changes.
file(GLOB QV_RESOURCE_INPUTS CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/resources/*.rc ${CMAKE_SOURCE_DIR}/resources/*.h
     ${CMAKE_SOURCE_DIR}/resources/*.bmp ${CMAKE_SOURCE_DIR}/resources/*.ico
     ${CMAKE_SOURCE_DIR}/resources/*.manifest.in)
list(APPEND QV_RESOURCE_INPUTS ${QV_GENERATED_DIR}/resources/version.h
     ${QV_GENERATED_DIR}/resources/Quorvane.manifest)
set_source_files_properties(${QV_RESOURCES} PROPERTIES OBJECT_DEPENDS
                            "${QV_RESOURCE_INPUTS}")

# The Win32 layers: the base's window handles and dialog shape, the
# subsystems' front ends, and the program's top without its entry point.
file(GLOB QV_BASE_WIN_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/base/*_win.cpp)
add_library(qbase_win STATIC ${QV_BASE_WIN_SOURCES})
target_link_libraries(qbase_win PUBLIC qbase ${QV_WIN_LIBS})
set(QV_FRONT_GLOBS)
foreach(folder ${QV_LOGIC_FOLDERS})
  list(APPEND QV_FRONT_GLOBS ${CMAKE_SOURCE_DIR}/${folder}/*_win.cpp)
endforeach()
file(GLOB QV_FRONT_SOURCES CONFIGURE_DEPENDS ${QV_FRONT_GLOBS})
add_library(qfront STATIC ${QV_FRONT_SOURCES})
target_link_libraries(qfront PUBLIC qlogic qbase_win)
# The common file dialog (the breach list's file is chosen in one).
target_link_libraries(qfront PUBLIC comdlg32)
file(GLOB QV_APP_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/app/*_win.cpp)
list(FILTER QV_APP_SOURCES EXCLUDE REGEX "/winmain_win\\.cpp$")
add_library(qapp STATIC ${QV_APP_SOURCES})
target_link_libraries(qapp PUBLIC qfront)

add_executable(Quorvane WIN32 ${CMAKE_SOURCE_DIR}/app/winmain_win.cpp
               ${QV_RESOURCES})
target_link_libraries(Quorvane PRIVATE qapp)

# The core tests, as on the native build (messages go to the recorder).
include(${CMAKE_SOURCE_DIR}/cmake/core_tests.cmake)

# The kill test against the Win32 file layer: the program starts itself
# again as the writer and ends it with TerminateProcess.
add_executable(kill_tests ${CMAKE_SOURCE_DIR}/tests/host/kill_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/host/kill_process.cpp
               ${CMAKE_SOURCE_DIR}/tests/core/test_support.cpp)
target_link_libraries(kill_tests PRIVATE qstorage gtest)

# The dialog answerer both in-process test programs share.
set(QV_ANSWERER_SOURCES ${CMAKE_SOURCE_DIR}/tests/dialog_answerer_win.cpp)

# The front-end layer's tests: every object of qfront linked, used by a
# test or not, and app/ left out, so that a call from any *_win file of
# accounts/, sections/ or extras/ up into app/ has no definition and fails
# to link. They run with a plain window of their own for the main window.
file(GLOB QV_FRONT_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/front/*.cpp)
if(QV_FRONT_TEST_SOURCES)
  add_executable(front_tests ${QV_FRONT_TEST_SOURCES} ${QV_ANSWERER_SOURCES}
                 ${QV_RESOURCES})
  target_link_libraries(front_tests PRIVATE
                        "$<LINK_LIBRARY:WHOLE_ARCHIVE,qfront>" gtest)
endif()

# The in-process front-end tests. The program finds its directory through
# the module named Quorvane.exe, so this test program carries that name in a
# folder of its own.
file(GLOB QV_GUI_TEST_SOURCES CONFIGURE_DEPENDS
     ${CMAKE_SOURCE_DIR}/tests/gui/*.cpp)
if(QV_GUI_TEST_SOURCES)
  # With the freed-memory watch (tests/core/freed_watch.h) over the C++
  # allocations of the whole program.
  add_executable(gui_tests ${QV_GUI_TEST_SOURCES} ${QV_ANSWERER_SOURCES}
                 ${CMAKE_SOURCE_DIR}/tests/core/freed_watch.cpp
                 ${QV_RESOURCES})
  target_link_libraries(gui_tests PRIVATE qapp gtest oleacc)
  set_target_properties(gui_tests PROPERTIES OUTPUT_NAME Quorvane
    RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/guitest)
endif()

# The end-to-end driver: drives Quorvane.exe from another process.
file(GLOB QV_E2E_SOURCES CONFIGURE_DEPENDS ${CMAKE_SOURCE_DIR}/tests/e2e/*.cpp)
if(QV_E2E_SOURCES)
  add_executable(e2e_driver ${QV_E2E_SOURCES})
  # The core too, for the benchmark fixtures it writes (tests/e2e/e2e_fill).
  target_link_libraries(e2e_driver PRIVATE qlogic ${QV_WIN_LIBS})
endif()

# The help table, built by the native build (QV_HELP_DIR, which
# scripts/env.sh passes): the core tests check it, the front-end tests find
# it next to their program, and the package ships it.
if(QV_HELP_DIR)
  target_compile_definitions(logic_tests PRIVATE
    QV_HELP_SOURCE="${CMAKE_SOURCE_DIR}/resources/help/help.txt"
    QV_HELP_TABLE_DIR="${QV_HELP_DIR}")
  if(TARGET gui_tests)
    add_custom_command(TARGET gui_tests POST_BUILD
      COMMAND ${CMAKE_COMMAND} -E copy_if_different
              ${QV_HELP_DIR}/QUORHELP.DBF ${QV_HELP_DIR}/QUORHELP.FPT
              $<TARGET_FILE_DIR:gui_tests>)
  endif()
  # The package for Windows users: package/Quorvane/, package/Quorvane.zip
  # and its checksum, with the program (stripped), the help table and the
  # read-me; the same bytes from the same sources (cmake/package.cmake).
  find_program(QV_PYTHON NAMES python3 REQUIRED)
  add_custom_target(package
    COMMAND ${CMAKE_COMMAND} -DQV_EXE=$<TARGET_FILE:Quorvane>
            -DQV_HELP_DIR=${QV_HELP_DIR}
            -DQV_README=${CMAKE_SOURCE_DIR}/resources/ReadMe.txt
            -DQV_OUT=${CMAKE_BINARY_DIR}/package
            -DQV_STRIP=${CMAKE_STRIP}
            -DQV_VERSION=${QV_VERSION_TEXT}
            -DQV_PYTHON=${QV_PYTHON}
            -DQV_ZIP_TOOL=${CMAKE_SOURCE_DIR}/tools/zip_package.py
            -DQV_SOURCE_DATE_EPOCH=${QV_SOURCE_DATE_EPOCH}
            -P ${CMAKE_SOURCE_DIR}/cmake/package.cmake
    DEPENDS Quorvane
    COMMENT "Packaging Quorvane.exe, the help table and the read-me")
endif()
