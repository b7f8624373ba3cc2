# The distribution diskette, a folder of the build tree: the setup program at its root (drive A
# for setup is the folder that holds it) and in file/ everything setup installs into C:\ZEDRA:
# the configurator in one program per language, under the names setup takes the languages'
# variants by, and the graphics driver and fonts the configurator loads from there. Made again
# whenever one of them changes; `diskette/setup --drive=C=DIR` installs from it.
set(diskette_dir ${PROJECT_BINARY_DIR}/diskette)
set(diskette_bgi_files
  ${PROJECT_SOURCE_DIR}/pc/bgi/files/EGAVGA.BGI
  ${PROJECT_SOURCE_DIR}/pc/bgi/files/LCOM.CHR
  ${PROJECT_SOURCE_DIR}/pc/bgi/files/TRIP.CHR
)
add_custom_command(
  OUTPUT ${CMAKE_CURRENT_BINARY_DIR}/diskette.stamp
  COMMAND ${CMAKE_COMMAND} -E rm -rf ${diskette_dir}
  COMMAND ${CMAKE_COMMAND} -E make_directory ${diskette_dir}/file
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:setup> ${diskette_dir}/$<TARGET_FILE_NAME:setup>
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:configurator-it> ${diskette_dir}/file/ZEDRA_IT.EXE
  COMMAND ${CMAKE_COMMAND} -E copy $<TARGET_FILE:configurator-en> ${diskette_dir}/file/ZEDRA_IN.EXE
  COMMAND ${CMAKE_COMMAND} -E copy ${diskette_bgi_files} ${diskette_dir}/file
  COMMAND ${CMAKE_COMMAND} -E touch ${CMAKE_CURRENT_BINARY_DIR}/diskette.stamp
  DEPENDS setup configurator-it configurator-en ${diskette_bgi_files}
  COMMENT "Making the distribution diskette in ${diskette_dir}"
  VERBATIM)
add_custom_target(diskette ALL DEPENDS ${CMAKE_CURRENT_BINARY_DIR}/diskette.stamp)
set_target_properties(diskette PROPERTIES DISKETTE_DIR ${diskette_dir})
