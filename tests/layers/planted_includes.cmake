# A copy of the tree's layers with one include planted in FILE (INCLUDE, a whole line), built as
# a project of its own that keeps the same include rules: the build must fail and name the file
# and the header. Without a planted include (FILE empty) the copy must build.
#
# usage: cmake -DROOT=<tree> -DWORK=<folder> [-DFILE=<file> -DINCLUDE=<line> -DHEADER=<name>]
#          -P planted_includes.cmake
cmake_policy(VERSION 3.20)
file(REMOVE_RECURSE ${WORK})
set(tree ${WORK}/tree)
foreach(layer pc unit trace configurator SETUP app)
  file(COPY ${ROOT}/${layer} DESTINATION ${tree} FILES_MATCHING PATTERN "*.h" PATTERN "*.cpp")
endforeach()
file(COPY ${ROOT}/tools/include_rules.cmake DESTINATION ${tree}/tools)
file(WRITE ${tree}/CMakeLists.txt [[
cmake_minimum_required(VERSION 3.20)
project(layers NONE)
include(tools/include_rules.cmake)
zedra_include_rules()
]])
if(FILE)
  file(APPEND ${tree}/${FILE} "${INCLUDE}\n")
endif()

execute_process(COMMAND ${CMAKE_COMMAND} -S ${tree} -B ${WORK}/build RESULT_VARIABLE configured OUTPUT_QUIET)
execute_process(COMMAND ${CMAKE_COMMAND} --build ${WORK}/build RESULT_VARIABLE built OUTPUT_VARIABLE out
                ERROR_VARIABLE out)
file(REMOVE_RECURSE ${WORK})
string(REGEX REPLACE "[ \t\r\n]+" " " out "${out}")  # the message as one line, however wrapped
if(NOT configured EQUAL 0)
  message(FATAL_ERROR "the copy of the tree did not configure")
elseif(NOT FILE)
  if(NOT built EQUAL 0)
    message(FATAL_ERROR "the tree as it is breaks its include rules: ${out}")
  endif()
elseif(built EQUAL 0)
  message(FATAL_ERROR "${FILE} with ${INCLUDE} built")
elseif(NOT out MATCHES "${FILE} includes \"${HEADER}\"")
  message(FATAL_ERROR "the failed build does not name ${FILE} and ${HEADER}: ${out}")
endif()
