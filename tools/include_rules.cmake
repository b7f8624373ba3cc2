# The layering of docs/ARCHITECTURE.md, kept by the build from what the compiler read. Every
# translation unit of a layer's folder is compiled through tools/compile_in_layer.sh, which then
# reads the dependency file the compiler wrote (-MD): every header of the project that the unit
# read, directly or through other headers, must be of its own folder or of its layer's allowed
# surface below. A name ending in "/" is a whole folder, any other one a single header. However
# an include was spelled (a macro, a comment inside the line, a continuation, a file of any
# extension, an include path a target adds), the header read is what counts. Files outside the
# project (the standard library, SDL, PLplot) and those the build generates are not looked at;
# tests/ and bench/ may use everything.
#
# Included by a CMakeLists, this file gives zedra_include_rules(), which makes every target built
# from a layer's folder compile that way; call it once the layers' folders have been added. Run
# as a script after a compile (cmake -DROOT=<tree> -P include_rules.cmake -- <compile command>)
# it is the check of that compile: when the unit read a header its layer may not, it names the
# unit, each such header and the chain of includes that brought it in, removes the object so
# that the next build compiles the unit again, and fails.

set(zedra_layers pc unit trace configurator SETUP app)
set(zedra_surface_pc)
# The unit's side of the line and the machine clock its simulated line runs on, with the type of
# what a real-time wait ends on, which the clock's host input names, and the form its settings
# say a refusal in (standard library only).
set(zedra_surface_unit pc/line.h pc/line_format.h pc/clock.h pc/machine_time.h pc/host/waitable.h pc/result.h)
# The unit's protocol and sensors, which give the line's format and its times, and the PNG
# writer the plot's pictures are written with, which says a failure in pc/result.h's form.
set(zedra_surface_trace unit/ pc/line_format.h pc/machine_time.h pc/png.h pc/result.h)
# The services of the PC and of DOS, and the BGI. pc/dos/dos.h brings three headers with it:
# the handler type of setvect (pc/cpu.h: its Cpu class is reachable only through the machine,
# which no header of the surface gives), the codes DOS answers with (pc/dos/dos_codes.h) and the
# exit statuses the programs name (pc/exit_status.h).
set(zedra_surface_configurator pc/dos/dos.h pc/dos/dos_codes.h pc/cpu.h pc/exit_status.h pc/bgi/graphics.h)
set(zedra_surface_SETUP ${zedra_surface_configurator})
set(zedra_surface_app pc/ unit/ trace/ configurator/ SETUP/)

if(NOT CMAKE_SCRIPT_MODE_FILE)
  # The targets that compile in `dir` and the folders below it compile through the check.
  function(zedra_compile_in_layer dir)
    if(NOT EXISTS ${dir}/CMakeLists.txt)
      return()
    endif()
    get_property(targets DIRECTORY ${dir} PROPERTY BUILDSYSTEM_TARGETS)
    foreach(target IN LISTS targets)
      get_target_property(type ${target} TYPE)
      if(type MATCHES "^(STATIC_LIBRARY|SHARED_LIBRARY|MODULE_LIBRARY|OBJECT_LIBRARY|EXECUTABLE)$")
        set_property(TARGET ${target} PROPERTY RULE_LAUNCH_COMPILE ${zedra_compile_in_layer})
      endif()
    endforeach()
    get_property(subdirectories DIRECTORY ${dir} PROPERTY SUBDIRECTORIES)
    foreach(subdirectory IN LISTS subdirectories)
      zedra_compile_in_layer(${subdirectory})
    endforeach()
  endfunction()

  function(zedra_include_rules)
    foreach(layer IN LISTS zedra_layers)
      zedra_compile_in_layer(${PROJECT_SOURCE_DIR}/${layer})
    endforeach()
  endfunction()
  get_filename_component(zedra_tools ${CMAKE_CURRENT_LIST_FILE} DIRECTORY)
  set(zedra_compile_in_layer "sh ${zedra_tools}/compile_in_layer.sh ${CMAKE_COMMAND} ${PROJECT_SOURCE_DIR}")
  return()
endif()

cmake_policy(VERSION 3.20)

# The layer a file of the tree belongs to, and its path from ROOT; an empty layer for a file of no
# layer's folder (outside the tree, in tests/, in a build folder).
function(zedra_place path out_layer out_relative)
  file(REAL_PATH "${path}" full BASE_DIRECTORY "${CMAKE_CURRENT_BINARY_DIR}")
  file(RELATIVE_PATH relative "${ROOT}" "${full}")
  string(REGEX MATCH "^[^/]+" top "${relative}")
  set(${out_relative} "${relative}" PARENT_SCOPE)
  if(top IN_LIST zedra_layers AND relative MATCHES "/")
    set(${out_layer} ${top} PARENT_SCOPE)
  else()
    set(${out_layer} "" PARENT_SCOPE)
  endif()
endfunction()

function(zedra_allowed layer header out)
  foreach(rule IN ITEMS ${layer}/ ${zedra_surface_${layer}})
    string(LENGTH "${rule}" length)
    string(SUBSTRING "${header}" 0 ${length} start)
    if((rule MATCHES "/$" AND start STREQUAL rule) OR header STREQUAL rule)
      set(${out} TRUE PARENT_SCOPE)
      return()
    endif()
  endforeach()
  set(${out} FALSE PARENT_SCOPE)
endfunction()

# The files a dependency file names, its target left out. Make's syntax: continuations joined,
# an escaped blank part of a name.
function(zedra_read_depfile depfile out)
  file(READ "${depfile}" text)
  string(REPLACE "\\\n" " " text "${text}")
  string(REPLACE "\\ " "<blank>" text "${text}")
  string(REGEX REPLACE "^[^:]*:[ \t]" "" text "${text}")
  string(REGEX REPLACE "[ \t\r\n]+" ";" text "${text}")
  set(files)
  foreach(name IN LISTS text)
    if(NOT name STREQUAL "")
      string(REPLACE "<blank>" " " name "${name}")
      list(APPEND files "${name}")
    endif()
  endforeach()
  set(${out} "${files}" PARENT_SCOPE)
endfunction()

# The report of the findings: for each forbidden header that a file of the unit's own layer or of
# its surface included, the chain of includes that brought it in ("a -> b -> header"). The
# forbidden headers those bring in turn are not repeated. The chains come from the same compile,
# preprocessing only, with the compiler's include tree (-H); its output goes to `scratch`.
function(zedra_report unit findings command scratch out)
  set(preprocess)
  set(skip FALSE)
  foreach(arg IN LISTS command)
    if(skip)
      set(skip FALSE)
    elseif(arg MATCHES "^-(o|MT|MF|MQ)$")
      set(skip TRUE)
    elseif(NOT arg MATCHES "^-(MD|MMD|c)$")
      list(APPEND preprocess "${arg}")
    endif()
  endforeach()
  execute_process(COMMAND ${preprocess} -E -H -o ${scratch} OUTPUT_QUIET ERROR_VARIABLE tree)
  file(REMOVE ${scratch})
  string(REPLACE "\n" ";" tree "${tree}")
  set(report)
  set(stack ${unit})
  set(reported)
  foreach(line IN LISTS tree)
    if(NOT line MATCHES "^(\\.+) (.+)$")
      continue()
    endif()
    string(LENGTH "${CMAKE_MATCH_1}" depth)
    zedra_place("${CMAKE_MATCH_2}" layer read)
    list(SUBLIST stack 0 ${depth} stack)
    set(through_a_finding FALSE)
    foreach(before IN LISTS stack)
      if(before IN_LIST findings)
        set(through_a_finding TRUE)
      endif()
    endforeach()
    list(APPEND stack "${read}")
    if(read IN_LIST findings AND NOT through_a_finding AND NOT read IN_LIST reported)
      list(JOIN stack " -> " chain)
      string(APPEND report "${unit} reads \"${read}\": ${chain}\n")
      list(APPEND reported "${read}")
    endif()
  endforeach()
  if(report STREQUAL "")
    list(JOIN findings ", " report)
    set(report "${unit} reads ${report}\n")
  endif()
  set(${out} "${report}" PARENT_SCOPE)
endfunction()

# The compile command: what follows "--".
set(command)
set(found FALSE)
math(EXPR last "${CMAKE_ARGC} - 1")
foreach(i RANGE 1 ${last})
  if(found)
    list(APPEND command "${CMAKE_ARGV${i}}")
  elseif(CMAKE_ARGV${i} STREQUAL "--")
    set(found TRUE)
  endif()
endforeach()
if(NOT ROOT OR NOT command)
  message(FATAL_ERROR "usage: cmake -DROOT=<source tree> -P include_rules.cmake -- <compile command>")
endif()
file(REAL_PATH ${ROOT} ROOT)

set(source "")
set(object "")
set(depfile "")
set(next "")
foreach(arg IN LISTS command)
  if(next)
    set(${next} "${arg}")
    set(next "")
  elseif(arg STREQUAL "-c")
    set(next source)
  elseif(arg STREQUAL "-o")
    set(next object)
  elseif(arg STREQUAL "-MF")
    set(next depfile)
  endif()
endforeach()
zedra_place("${source}" layer unit)
if(layer STREQUAL "")
  return()
endif()
if(depfile STREQUAL "" OR NOT EXISTS "${depfile}")
  message(FATAL_ERROR "${unit}: the compile wrote no dependency file (-MD -MF) to check its includes by")
endif()

zedra_read_depfile("${depfile}" read)
set(findings)
foreach(file IN LISTS read)
  zedra_place("${file}" header_layer header)
  if(header_layer STREQUAL "")
    continue()
  endif()
  zedra_allowed(${layer} ${header} ok)
  if(NOT ok AND NOT header IN_LIST findings)
    list(APPEND findings ${header})
  endif()
endforeach()
if(findings)
  set(rules "its own files")
  if(zedra_surface_${layer})
    list(JOIN zedra_surface_${layer} ", " others)
    string(APPEND rules " and ${others}")
  endif()
  zedra_report(${unit} "${findings}" "${command}" "${object}.layers.i" report)
  file(REMOVE "${object}")
  message(FATAL_ERROR "${report}${layer}/ may read only ${rules} (tools/include_rules.cmake)")
endif()
