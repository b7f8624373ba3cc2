# The programs as Windows software: what `cmake --install` of the Windows build lays out, which
# CPack packs as a zip and as an installer (windows_cpack.cmake). A program finds its data folder
# beside the folder that holds it (bin\..\share\zedra), so the layout is
#   bin\         the configurator in both languages, and zedra-trace when the build has it
#   diskette\    setup.exe and its file\ folder (drive A for setup is the folder of setup.exe)
#   share\zedra\ the data folder that windows.cmake stages: driver files and fonts, with the
#                fonts' copyright files
#   licenses\    the copyright file of each library linked into the programs, the licence texts
#                they refer to, and a README.txt that says which is which
#   relink\      for a program that links an LGPL library statically, what a user needs to link
#                it again with another build of that library (relink_kit.cmake)
# The programs are linked statically: none needs a DLL beside it.
include(${CMAKE_CURRENT_LIST_DIR}/strip.cmake)

set(zedra_windows_programs configurator-en zedra-configurator configurator-it zedra-configurator-it)
if(TARGET zedra-trace)
  list(APPEND zedra_windows_programs zedra-trace zedra-trace)
endif()
set(zedra_windows_installed)
set(zedra_windows_stripped)
while(zedra_windows_programs)
  list(POP_FRONT zedra_windows_programs target name)
  install(PROGRAMS $<TARGET_FILE:${target}> DESTINATION bin RENAME ${name}.exe)
  list(APPEND zedra_windows_installed ${target} ${name})
  list(APPEND zedra_windows_stripped bin/${name}.exe)
endwhile()

install(DIRECTORY ${PROJECT_BINARY_DIR}/share/zedra DESTINATION share)
get_target_property(zedra_diskette_dir diskette DISKETTE_DIR)
install(DIRECTORY ${zedra_diskette_dir}/ DESTINATION diskette USE_SOURCE_PERMISSIONS)
list(APPEND zedra_windows_stripped diskette/setup.exe diskette/file/ZEDRA_IT.EXE diskette/file/ZEDRA_IN.EXE)
zedra_strip_installed(${zedra_windows_stripped})

# The libraries linked in, each with the copyright file of the Debian package it was built from
# (or, for those cross-built from Debian's source, of the package of the same source installed
# here): name, folder under licenses\, Debian package, what the programs use it for, version.
set(zedra_windows_libraries
  SDL2 SDL2 libsdl2-dev "the window, the sound and the keyboard" "${SDL2_VERSION}"
  libpng libpng libpng-dev "the screen shots" "${PNG_VERSION_STRING}"
  zlib zlib libz-mingw-w64-dev "libpng's compression" "${ZLIB_VERSION_STRING}"
  mingw-w64 mingw-w64 mingw-w64-x86-64-dev "the C runtime and POSIX threads (winpthreads)" "")
if(TARGET zedra-trace)
  list(APPEND zedra_windows_libraries PLplot PLplot libplplot-dev "zedra-trace's plot (LGPL: see relink\\)" "")
endif()

set(zedra_licence_readme "The libraries linked into these programs and the data files they read, with their\r\n"
                         "copyright and licence files.\r\n\r\n")
set(zedra_common_licences)
while(zedra_windows_libraries)
  list(POP_FRONT zedra_windows_libraries name folder package use version)
  set(copyright /usr/share/doc/${package}/copyright)
  if(NOT EXISTS ${copyright})
    message(FATAL_ERROR "${copyright} is missing: the Windows build ships it (Debian package ${package})")
  endif()
  execute_process(COMMAND dpkg-query -W "-f=\${source:Package} \${Version}" ${package}
                  OUTPUT_VARIABLE source OUTPUT_STRIP_TRAILING_WHITESPACE COMMAND_ERROR_IS_FATAL ANY)
  if(version)
    set(version " ${version}")
  endif()
  string(APPEND zedra_licence_readme "${name}${version}, for ${use}: licenses\\${folder}\\copyright, the copyright\r\n"
                                     "  file of Debian's package ${package} (source package ${source}).\r\n")
  install(FILES ${copyright} DESTINATION licenses/${folder})
  # The licence texts that a copyright file refers to by Debian's folder of common licences,
  # which a Windows user does not have: they are shipped in licenses\common-licenses\.
  file(STRINGS ${copyright} references REGEX "/usr/share/common-licenses/")
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9+-]+(\\.[0-9]+)?" references "${references}")
  list(APPEND zedra_common_licences ${references})
endwhile()

# The fonts of the data folder refer to the GPL-2 too, by the same folder.
foreach(copyright /usr/share/doc/console-data/copyright /usr/share/doc/hershey-fonts-data/copyright)
  file(STRINGS ${copyright} references REGEX "/usr/share/common-licenses/")
  string(REGEX MATCHALL "/usr/share/common-licenses/[A-Za-z0-9+-]+(\\.[0-9]+)?" references "${references}")
  list(APPEND zedra_common_licences ${references})
endforeach()
list(REMOVE_DUPLICATES zedra_common_licences)
list(SORT zedra_common_licences)
install(FILES ${zedra_common_licences} DESTINATION licenses/common-licenses)

string(APPEND zedra_licence_readme
  "\r\nThe console fonts (share\\zedra\\consolefonts) are under the GNU General Public License\r\n"
  "version 2: share\\zedra\\consolefonts\\copyright, and SOURCE there names the Debian source\r\n"
  "package they come from, with its version. The Hershey fonts (share\\zedra\\hershey-fonts) come\r\n"
  "with their acknowledgement in share\\zedra\\hershey-fonts\\copyright.\r\n\r\n"
  "Where a copyright file refers to a licence in /usr/share/common-licenses, its text is in\r\n"
  "licenses\\common-licenses.\r\n")
file(WRITE ${PROJECT_BINARY_DIR}/packaging/licenses/README.txt ${zedra_licence_readme})
install(FILES ${PROJECT_BINARY_DIR}/packaging/licenses/README.txt DESTINATION licenses)

include(${CMAKE_CURRENT_LIST_DIR}/relink_kit.cmake)
zedra_relink_kits(${zedra_windows_installed})
