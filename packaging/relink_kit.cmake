# PLplot is under the LGPL and the Windows programs link it statically, so a user must be able to
# link such a program again with a PLplot of their own. For each installed program whose link
# takes a PLplot archive, the installation holds relink\NAME\: objects.a (the program's own
# object files), lib\ (the static archives of the program's other parts and of the libraries
# whose licences allow it, all but PLplot's), and relink.sh, the link line the build used, with
# PLplot's archives taken from the folder that $PLPLOT names. Made when the installation runs,
# from the link line that the Makefile generator writes for the target.

# PLplot's libraries, as an archive's name or as a library the linker looks for (-lplplot).
set(zedra_relink_lgpl_archive "^libplplot")
set(zedra_relink_lgpl_library "^-lplplot")

# Adds the making of the kits to the installation, for the programs given as pairs of a target
# and its installed name; a program whose link takes no PLplot archive gets none.
function(zedra_relink_kits)
  set(programs ${ARGN})
  while(programs)
    list(POP_FRONT programs target name)
    get_target_property(binary_dir ${target} BINARY_DIR)
    install(CODE "
      include(\"${CMAKE_CURRENT_FUNCTION_LIST_FILE}\")
      zedra_make_relink_kit(\"${binary_dir}/CMakeFiles/${target}.dir\" ${name}
                            \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/relink\")")
  endwhile()
endfunction()

# Quoted for the shell: in single quotes, or a name under $PLPLOT in double quotes.
function(zedra_shell_word word out)
  if(word MATCHES "^(-L)?\\$PLPLOT/")
    set(${out} "\"${word}\"" PARENT_SCOPE)
  else()
    string(REPLACE "'" "'\\''" word "${word}")
    set(${out} "'${word}'" PARENT_SCOPE)
  endif()
endfunction()

# At installation: the kit of the program whose object folder is OBJECTS, installed as NAME.exe,
# in KITS/NAME, when its link takes a PLplot archive.
function(zedra_make_relink_kit objects name kits)
  if(NOT EXISTS ${objects}/link.txt OR NOT EXISTS ${objects}/linkLibs.rsp)
    message(FATAL_ERROR "${objects} has no link.txt and linkLibs.rsp: the relink kit of ${name} needs the "
                        "build configured with the Unix Makefiles generator")
  endif()
  file(READ ${objects}/linkLibs.rsp libraries)
  separate_arguments(libraries UNIX_COMMAND "${libraries}")
  set(lgpl FALSE)
  foreach(library IN LISTS libraries)
    get_filename_component(file ${library} NAME)
    if((library MATCHES "\\.a$" AND file MATCHES "${zedra_relink_lgpl_archive}") OR
       library MATCHES "${zedra_relink_lgpl_library}")
      set(lgpl TRUE)
    endif()
  endforeach()
  if(NOT lgpl)
    return()
  endif()

  # The build tree's link step (CMake runs link.txt's lines in the target's folder): the last
  # line links, the ones before it archive the objects into objects.a.
  set(kit ${kits}/${name})
  file(REMOVE_RECURSE ${kit})
  file(MAKE_DIRECTORY ${kit}/lib)
  get_filename_component(folder ${objects}/../.. ABSOLUTE)
  file(STRINGS ${objects}/link.txt lines)
  list(GET lines -1 line)
  separate_arguments(words UNIX_COMMAND "${line}")
  set(command)
  set(skip_next FALSE)
  list(POP_FRONT words compiler)
  get_filename_component(compiler ${compiler} NAME)
  list(APPEND command ${compiler})
  foreach(word IN LISTS words)
    if(skip_next)
      set(skip_next FALSE)
    elseif(word STREQUAL "-o")
      list(APPEND command -o ${name}.exe)
      set(skip_next TRUE)
    elseif(word MATCHES "^-Wl,--out-implib,")
      # An import library is of no use for a program.
    elseif(word MATCHES "objects\\.a$")
      file(COPY_FILE ${folder}/${word} ${kit}/objects.a)
      list(APPEND command objects.a)
    elseif(word MATCHES "^@.*linkLibs\\.rsp$")
      foreach(library IN LISTS libraries)
        get_filename_component(file ${library} NAME)
        if(library MATCHES "^-L")
          # A folder of the build machine: the libraries are looked for in the user's PLplot.
          list(APPEND command "-L$PLPLOT/lib")
        elseif(library MATCHES "${zedra_relink_lgpl_library}")
          string(REGEX REPLACE "^-l" "" library ${library})
          list(APPEND command "$PLPLOT/lib/lib${library}.a")
        elseif(NOT library MATCHES "\\.a$")
          list(APPEND command ${library})
        elseif(file MATCHES "${zedra_relink_lgpl_archive}")
          list(APPEND command "$PLPLOT/lib/${file}")
        else()
          get_filename_component(path ${library} ABSOLUTE BASE_DIR ${folder})
          file(COPY_FILE ${path} ${kit}/lib/${file})
          list(APPEND command lib/${file})
        endif()
      endforeach()
    else()
      list(APPEND command ${word})
    endif()
  endforeach()

  string(CONCAT script "#!/bin/sh\n# Links ${name}.exe again, here, with the PLplot installed in the folder that PLPLOT names\n"
             "# (its lib/ holds the static libplplot archives), built with the same mingw-w64 compiler.\n"
             "set -e\ncd \"$(dirname \"$0\")\"\n"
             ": \"\${PLPLOT:?set PLPLOT to the folder your PLplot build was installed into}\"\n")
  set(shell_command)
  foreach(word IN LISTS command)
    zedra_shell_word("${word}" quoted)
    list(APPEND shell_command "${quoted}")
  endforeach()
  list(JOIN shell_command " " shell_command)
  file(WRITE ${kit}/relink.sh "${script}${shell_command}\n")
  file(WRITE ${kits}/README.txt
    "PLplot, which draws zedra-trace's plot, is under the GNU Lesser General Public License\r\n"
    "(licenses\\PLplot, licenses\\common-licenses\\LGPL-2) and is linked into the programs\r\n"
    "statically. So that you can use a PLplot of your own (changed, or another version), each\r\n"
    "program that links it has a folder here:\r\n\r\n"
    "  objects.a   the program's own object files\r\n"
    "  lib\\        the static archives of the program's other parts and of the other libraries\r\n"
    "  relink.sh   the link line of the build, which takes PLplot's archives from $PLPLOT/lib\r\n\r\n"
    "Build PLplot as static libraries with the mingw-w64 cross-compiler for 64-bit Windows\r\n"
    "(x86_64-w64-mingw32-g++-posix, with POSIX threads) and install it into a folder, say\r\n"
    "/opt/plplot-win64; then, on a Debian machine with the package g++-mingw-w64-x86-64-posix,\r\n\r\n"
    "  PLPLOT=/opt/plplot-win64 sh relink/zedra-trace/relink.sh\r\n\r\n"
    "writes relink\\zedra-trace\\zedra-trace.exe: put it in bin\\ in place of the one shipped.\r\n"
    "The other folders here are linked again the same way. The diskette's file\\ZEDRA_IN.EXE and\r\n"
    "file\\ZEDRA_IT.EXE are zedra-configurator.exe and zedra-configurator-it.exe under the names\r\n"
    "setup installs them by.\r\n")
endfunction()
