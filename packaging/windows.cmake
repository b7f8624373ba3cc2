# The Windows build's data folder, share/zedra beside the programs' folder, staged in the build
# tree as the distribution lays it out: the driver files in ZEDRA/ (copied onto the user's
# drive C on first run), and the font files that Linux reads from Debian's packages in
# /usr/share, each with its package's copyright file (and the name and version of the source
# package it comes from, for the GPL-2 console fonts).
set(zedra_windows_data ${PROJECT_BINARY_DIR}/share/zedra)
file(GLOB zedra_driver_files ${PROJECT_SOURCE_DIR}/pc/bgi/files/*)
set(zedra_console_fonts /usr/share/consolefonts/cp865-8x8.psf.gz /usr/share/consolefonts/default8x16.psf.gz)
set(zedra_hershey_fonts /usr/share/hershey-fonts/rowmant.jhf /usr/share/hershey-fonts/timesr.jhf)
foreach(font IN LISTS zedra_console_fonts zedra_hershey_fonts)
  if(NOT EXISTS ${font})
    message(FATAL_ERROR "${font} is missing: the Windows build ships it (Debian packages console-data, hershey-fonts-data)")
  endif()
endforeach()
# PLplot's stroked fonts and default colour maps, which every plot loads, from the data folder of
# the PLplot that tools/windows-libs cross-built (plplotX.Y.Z, the name the plot looks for), with
# its copyright and licence.
get_filename_component(zedra_plplot_prefix ${plplot_DIR}/../../.. ABSOLUTE)
file(GLOB zedra_plplot_data LIST_DIRECTORIES true ${zedra_plplot_prefix}/share/plplot[0-9]*)
get_filename_component(zedra_plplot_name "${zedra_plplot_data}" NAME)
set(zedra_plplot_files ${zedra_plplot_data}/plstnd5.fnt ${zedra_plplot_data}/plxtnd5.fnt
                       ${zedra_plplot_data}/cmap0_default.pal ${zedra_plplot_data}/cmap1_default.pal
                       ${zedra_plplot_prefix}/share/doc/plplot/Copyright ${zedra_plplot_prefix}/share/doc/plplot/COPYING.LIB)
foreach(file IN LISTS zedra_plplot_files)
  if(NOT EXISTS ${file})
    message(FATAL_ERROR "${file} is missing: the Windows build ships PLplot's data (tools/windows-libs builds it)")
  endif()
endforeach()
execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${Version}" console-data
                OUTPUT_VARIABLE zedra_console_source OUTPUT_STRIP_TRAILING_WHITESPACE)
set(zedra_console_note ${CMAKE_CURRENT_BINARY_DIR}/SOURCE)
file(WRITE ${zedra_console_note}
     "These fonts come from the Debian source package ${zedra_console_source}, under the GNU General\n"
     "Public License version 2, whose source is at https://sources.debian.org/src/console-data/.\n")
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/windows_data.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${zedra_windows_data}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${zedra_windows_data}/ZEDRA ${zedra_windows_data}/consolefonts
          ${zedra_windows_data}/hershey-fonts ${zedra_windows_data}/${zedra_plplot_name}
  COMMAND ${CMAKE_COMMAND} -E copy ${zedra_driver_files} ${zedra_windows_data}/ZEDRA
  COMMAND ${CMAKE_COMMAND} -E copy ${zedra_console_fonts} ${zedra_console_note} ${zedra_windows_data}/consolefonts
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/console-data/copyright ${zedra_windows_data}/consolefonts/copyright
  COMMAND ${CMAKE_COMMAND} -E copy ${zedra_hershey_fonts} ${zedra_windows_data}/hershey-fonts
  COMMAND ${CMAKE_COMMAND} -E copy /usr/share/doc/hershey-fonts-data/copyright
          ${zedra_windows_data}/hershey-fonts/copyright
  COMMAND ${CMAKE_COMMAND} -E copy ${zedra_plplot_files} ${zedra_windows_data}/${zedra_plplot_name}
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/windows_data.stamp
  DEPENDS ${zedra_driver_files} ${zedra_console_fonts} ${zedra_hershey_fonts} ${zedra_plplot_files}
  COMMENT "Staging the Windows data folder in ${zedra_windows_data}"
  VERBATIM)
add_custom_target(windows_data ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/windows_data.stamp)
foreach(program configurator-en configurator-it setup zedra-trace)
  add_dependencies(${program} windows_data)
endforeach()
