# Strips installed programs as Debian's tools strip, when the installation strips (cmake
# --install --strip, or CPack with CPACK_STRIP_FILES): the symbols and the compiler's notes go,
# the build id stays. The programs are named by their paths under the installation prefix.
# Programs installed with install(PROGRAMS), which CMake itself never strips, need this. A
# Windows program's header holds a time, which strip sets from SOURCE_DATE_EPOCH: the program
# file's own time is given, so that every installation of a build strips to the same bytes.
function(zedra_strip_installed)
  install(CODE "
    if(CMAKE_INSTALL_DO_STRIP)
      foreach(program ${ARGN})
        set(installed \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/\${program}\")
        file(TIMESTAMP \${installed} built %s UTC)
        execute_process(COMMAND \${CMAKE_COMMAND} -E env SOURCE_DATE_EPOCH=\${built}
                                \"${CMAKE_STRIP}\" --strip-unneeded --remove-section=.comment
                                --remove-section=.note \${installed}
                        COMMAND_ERROR_IS_FATAL ANY)
      endforeach()
    endif()")
endfunction()
