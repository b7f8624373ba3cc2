# The documents of the installation: a manual page for each program and the package's
# changelog, compressed as Debian installs them (gzip -9n: no name or time inside, so that the
# same text always gives the same bytes), and the copyright file as it is.
find_program(ZEDRA_GZIP gzip REQUIRED)
set(compressed_dir ${CMAKE_CURRENT_BINARY_DIR}/compressed)
file(MAKE_DIRECTORY ${compressed_dir})

# Compresses SOURCE into compressed/NAME.gz; the file made is appended to the list OUT.
function(zedra_compress source name out)
  set(gz ${compressed_dir}/${name}.gz)
  add_custom_command(
    OUTPUT ${gz}
    COMMAND ${CMAKE_COMMAND} -E copy ${source} ${compressed_dir}/${name}
    COMMAND ${ZEDRA_GZIP} -9nf ${compressed_dir}/${name}
    DEPENDS ${source}
    VERBATIM)
  set(${out} ${${out}} ${gz} PARENT_SCOPE)
endfunction()

# A page of man/ for each program, zedra-NAME.1.
set(documents)
file(GLOB pages RELATIVE ${CMAKE_CURRENT_SOURCE_DIR}/man CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/man/*.1)
foreach(page ${pages})
  zedra_compress(${CMAKE_CURRENT_SOURCE_DIR}/man/${page} ${page} documents)
  install(FILES ${compressed_dir}/${page}.gz DESTINATION share/man/man1)
endforeach()
# The Italian build has the English one's page: the two differ in nothing but their texts.
file(CREATE_LINK zedra-configurator.1.gz ${compressed_dir}/zedra-configurator-it.1.gz SYMBOLIC)
install(FILES ${compressed_dir}/zedra-configurator-it.1.gz DESTINATION share/man/man1)

configure_file(debian/changelog.in ${CMAKE_CURRENT_BINARY_DIR}/changelog @ONLY)
zedra_compress(${CMAKE_CURRENT_BINARY_DIR}/changelog changelog documents)
install(FILES ${compressed_dir}/changelog.gz debian/copyright DESTINATION share/doc/${zedra_package})
add_custom_target(documents ALL DEPENDS ${documents})
