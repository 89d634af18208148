# Assembles the package for Windows users (run by the windows build's
# "package" target with cmake -P):
#   <QV_OUT>/Quorvane/           Quorvane.exe (stripped), QUORHELP.DBF,
#                                QUORHELP.FPT, ReadMe.txt
#   <QV_OUT>/Quorvane.zip        the same folder, zipped the same way every
#                                time (tools/zip_package.py)
#   <QV_OUT>/Quorvane.zip.sha256 its SHA-256, as sha256sum writes it
# Inputs: QV_EXE, QV_HELP_DIR, QV_README, QV_OUT, QV_STRIP (the cross
# binutils' strip), QV_VERSION (the version text, "1.0"), QV_PYTHON,
# QV_ZIP_TOOL and QV_SOURCE_DATE_EPOCH (the build's source date).
#
# The executable in the build tree keeps its debug information; the copy
# here is stripped (strip writes a PE timestamp of SOURCE_DATE_EPOCH, or of
# the moment it runs: 0 here, as the linker leaves it). Every file is 0644
# and the folder 0755, whatever the build's own files are (the help table
# is written 0600 by the POSIX file layer).
cmake_minimum_required(VERSION 3.20)  # new policies: no @VAR@ in plain code
foreach(var QV_EXE QV_HELP_DIR QV_README QV_OUT QV_STRIP QV_VERSION QV_PYTHON
        QV_ZIP_TOOL QV_SOURCE_DATE_EPOCH)
  if(NOT DEFINED ${var} OR "${${var}}" STREQUAL "")
    message(FATAL_ERROR "package.cmake: ${var} is not set")
  endif()
endforeach()
foreach(file ${QV_EXE} ${QV_HELP_DIR}/QUORHELP.DBF ${QV_HELP_DIR}/QUORHELP.FPT
        ${QV_README} ${QV_ZIP_TOOL})
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "package.cmake: ${file} is missing")
  endif()
endforeach()

set(folder ${QV_OUT}/Quorvane)
set(zip ${QV_OUT}/Quorvane.zip)
file(REMOVE_RECURSE ${folder} ${zip} ${zip}.sha256)
file(MAKE_DIRECTORY ${folder})
set(ordinary OWNER_READ OWNER_WRITE GROUP_READ WORLD_READ)

execute_process(COMMAND ${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=0
                        ${QV_STRIP} --strip-all -o ${folder}/Quorvane.exe
                        ${QV_EXE}
                RESULT_VARIABLE result)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "package.cmake: stripping ${QV_EXE} failed")
endif()
file(CHMOD ${folder}/Quorvane.exe PERMISSIONS ${ordinary})
file(COPY ${QV_HELP_DIR}/QUORHELP.DBF ${QV_HELP_DIR}/QUORHELP.FPT
     DESTINATION ${folder} FILE_PERMISSIONS ${ordinary})

# The read-me with the version of CMakeLists.txt (its title's underline as
# long as the title) and Windows line ends, for Notepad.
file(READ ${QV_README} text)
string(REPLACE "\r\n" "\n" text "${text}")
string(REPLACE "@QV_VERSION@" "${QV_VERSION}" text "${text}")
string(FIND "${text}" "\n" title_end)
string(SUBSTRING "${text}" 0 ${title_end} title)
math(EXPR rest_start "${title_end} + 1")
string(SUBSTRING "${text}" ${rest_start} -1 rest)
if(rest MATCHES "^=+\n")
  string(LENGTH "${title}" title_length)
  string(REPEAT "=" ${title_length} underline)
  string(REGEX REPLACE "^=+\n" "${underline}\n" rest "${rest}")
  set(text "${title}\n${rest}")
endif()
string(REPLACE "\n" "\r\n" text "${text}")
file(WRITE ${folder}/ReadMe.txt "${text}")
file(CHMOD ${folder}/ReadMe.txt PERMISSIONS ${ordinary})
file(CHMOD ${folder} DIRECTORY_PERMISSIONS OWNER_READ OWNER_WRITE
     OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)

execute_process(
  COMMAND ${QV_PYTHON} ${QV_ZIP_TOOL} ${folder} ${zip} ${QV_SOURCE_DATE_EPOCH}
  RESULT_VARIABLE result OUTPUT_QUIET)
if(NOT result EQUAL 0)
  message(FATAL_ERROR "package.cmake: zipping failed")
endif()
file(SHA256 ${zip} sum)
file(WRITE ${zip}.sha256 "${sum}  Quorvane.zip\n")
message(STATUS "Package: ${zip} (SHA-256 ${sum})")
