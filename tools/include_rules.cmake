# The layering of docs/ARCHITECTURE.md, kept by the build. Every header and source file of a
# layer's folder may include, of the project's files, only its own folder's and what the rules of
# its folder name: a name ending in "/" is a whole folder, any other one a single header. What
# those headers include in turn is their own folder's business. Includes that name no file of the
# project (the standard library, SDL, PLplot, GoogleTest) are not looked at; tests/ and bench/
# may use everything.
#
# Included by a CMakeLists, this file gives zedra_include_rules(), which makes every target built
# from a layer's folder wait for a check of the whole tree, run at every build where a file of a
# layer changed; call it once the layers' folders have been added. Run as a script
# (cmake -DROOT=<tree> -DSTAMP=<file> -P include_rules.cmake) it is that check: it names every
# file that breaks a rule with the header it includes, and fails; else it writes STAMP.

set(zedra_layers pc unit trace configurator SETUP app)
set(zedra_may_include_pc)
set(zedra_may_include_unit pc/line.h pc/clock.h pc/machine_time.h)
set(zedra_may_include_trace unit/ pc/machine_time.h)
set(zedra_may_include_configurator pc/dos/dos.h pc/bgi/graphics.h)
set(zedra_may_include_SETUP pc/dos/dos.h pc/bgi/graphics.h)
set(zedra_may_include_app pc/ unit/ trace/ configurator/ SETUP/)
# The tool's modules name their headers from the top of its folder ("LIBRARY/SHARE.h"), as its
# targets' include path has it.
set(zedra_include_folders "" configurator/)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # The targets that compile in `dir` and the folders below it wait for the check.
  function(zedra_wait_for_include_rules dir)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        add_dependencies(${target} include_rules)
      endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      zedra_wait_for_include_rules(${subdirectory})
    endforeach()
  endfunction()

  function(zedra_include_rules)
    set(files)
    foreach(layer IN LISTS zedra_layers)
      # Found again whenever a file is added or removed.
      file(GLOB_RECURSE found CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${layer}/*.h ${PROJECT_SOURCE_DIR}/${layer}/*.cpp)
      list(APPEND files ${found})
    endforeach()
    set(stamp ${PROJECT_BINARY_DIR}/include_rules.stamp)
    add_custom_command(
      OUTPUT ${stamp}
      COMMAND ${CMAKE_COMMAND} -DROOT=${PROJECT_SOURCE_DIR} -DSTAMP=${stamp} -P ${zedra_include_rules_script}
      DEPENDS ${files} ${zedra_include_rules_script}
      COMMENT "Checking every layer's includes against its rules"
      VERBATIM)
    add_custom_target(include_rules ALL DEPENDS ${stamp})
    foreach(layer IN LISTS zedra_layers)
      zedra_wait_for_include_rules(${PROJECT_SOURCE_DIR}/${layer})
    endforeach()
  endfunction()
  set(zedra_include_rules_script ${CMAKE_CURRENT_LIST_FILE})
  return()
endif()

cmake_policy(VERSION 3.20)

# The project file an include names, relative to ROOT; empty when it names none. A quoted name is
# looked for beside the including file first.
function(zedra_resolve dir name quoted out)
  set(candidates)
  if(quoted)
    list(APPEND candidates ${dir}/${name})
  endif()
  foreach(folder IN LISTS zedra_include_folders)
    list(APPEND candidates ${folder}${name})
  endforeach()
  foreach(candidate IN LISTS candidates)
    if(EXISTS ${ROOT}/${candidate} AND NOT IS_DIRECTORY ${ROOT}/${candidate})
      file(REAL_PATH ${ROOT}/${candidate} full)
      file(RELATIVE_PATH relative ${ROOT} ${full})
      set(${out} ${relative} PARENT_SCOPE)
      return()
    endif()
  endforeach()
  # A header of a layer that does not exist is still a header of that layer.
  string(REGEX MATCH "^[^/]+" top "${name}")
  if(top IN_LIST zedra_layers)
    set(${out} ${name} PARENT_SCOPE)
  else()
    set(${out} "" PARENT_SCOPE)
  endif()
endfunction()

function(zedra_allowed layer header out)
  foreach(rule IN ITEMS ${layer}/ ${zedra_may_include_${layer}})
    string(LENGTH "${rule}" length)
    string(SUBSTRING "${header}" 0 ${length} start)
    if((rule MATCHES "/$" AND start STREQUAL rule) OR header STREQUAL rule)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

if(NOT ROOT OR NOT STAMP)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -DSTAMP=<file> -P include_rules.cmake")
endif()
file(REAL_PATH ${ROOT} ROOT)
set(broken 0)
foreach(layer IN LISTS zedra_layers)
  file(GLOB_RECURSE files RELATIVE ${ROOT} ${ROOT}/${layer}/*.h ${ROOT}/${layer}/*.cpp)
  list(SORT files)
  set(rules "its own files")
  if(zedra_may_include_${layer})
    list(JOIN zedra_may_include_${layer} ", " others)
    string(APPEND rules " and ${others}")
  endif()
  foreach(file IN LISTS files)
    get_filename_component(dir ${file} DIRECTORY)
    file(STRINGS ${ROOT}/${file} lines REGEX "^[ \t]*#[ \t]*include[ \t]*[<\"]")
    foreach(line IN LISTS lines)
      string(REGEX MATCH "[<\"]([^>\"]+)[>\"]" quote "${line}")
      set(name ${CMAKE_MATCH_1})
      string(SUBSTRING "${quote}" 0 1 opening)
      set(quoted FALSE)
      if(opening STREQUAL "\"")
        set(quoted TRUE)
      endif()
      zedra_resolve(${dir} ${name} ${quoted} header)
      if(header STREQUAL "")
        continue()
      endif()
      zedra_allowed(${layer} ${header} ok)
      if(NOT ok)
        if(NOT header STREQUAL name)
          set(name "${name}\" (${header})")
        else()
          set(name "${name}\"")
        endif()
        message(SEND_ERROR "${file} includes \"${name}: ${layer}/ may include only ${rules}")
        math(EXPR broken "${broken} + 1")
      endif()
    endforeach()
  endforeach()
endforeach()
if(broken GREATER 0)
  message(FATAL_ERROR "${broken} include(s) break the layering of docs/ARCHITECTURE.md")
endif()
file(TOUCH ${STAMP})
