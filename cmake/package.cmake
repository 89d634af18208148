# Assembles the package for Windows users (run by the windows build's
# "package" target with cmake -P):
#   <QV_OUT>/Quorvane/      Quorvane.exe, QUORHELP.DBF, QUORHELP.FPT, ReadMe.txt
#   <QV_OUT>/Quorvane.zip   the same folder, zipped
# Inputs: QV_EXE, QV_HELP_DIR, QV_README, QV_OUT.
foreach(var QV_EXE QV_HELP_DIR QV_README QV_OUT)
  if(NOT DEFINED ${var})
    message(FATAL_ERROR "package.cmake: ${var} is not set")
  endif()
endforeach()
foreach(file ${QV_EXE} ${QV_HELP_DIR}/QUORHELP.DBF ${QV_HELP_DIR}/QUORHELP.FPT
        ${QV_README})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "package.cmake: ${file} is missing")
  endif()
endforeach()

set(folder ${QV_OUT}/Quorvane)
file(REMOVE_RECURSE ${folder} ${QV_OUT}/Quorvane.zip)
file(MAKE_DIRECTORY ${folder})
file(COPY ${QV_EXE} ${QV_HELP_DIR}/QUORHELP.DBF ${QV_HELP_DIR}/QUORHELP.FPT
     DESTINATION ${folder})
# The read-me with Windows line ends, for Notepad.
file(READ ${QV_README} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${folder}/ReadMe.txt "${text}")
execute_process(
  COMMAND ${CMAKE_COMMAND} -E tar cf ${QV_OUT}/Quorvane.zip --format=zip
          Quorvane
  WORKING_DIRECTORY ${QV_OUT} RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "package.cmake: zipping failed")
endif()
message(STATUS "Package: ${QV_OUT}/Quorvane.zip")
