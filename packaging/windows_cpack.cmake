# The Windows distribution packed by CPack from the installation (windows_install.cmake): a zip
# and a 64-bit installer for the user alone (windows/NSIS.template.in, in place of CPack's own,
# which asks for administrator rights and makes a 32-bit installer). `cpack` in the Windows build
# tree makes both; tools/package puts them beside the Debian package.
set(CPACK_GENERATOR ZIP NSIS)
set(CPACK_PACKAGE_NAME zedra-configurator)
set(CPACK_PACKAGE_VENDOR "ZEDRA configurator developers")
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_FILE_NAME zedra-configurator-${PROJECT_VERSION}-win64)
set(CPACK_STRIP_FILES ON)
set(CPACK_PACKAGE_INSTALL_DIRECTORY zedra)
set(CPACK_PACKAGE_INSTALL_REGISTRY_KEY zedra-configurator)
set(CPACK_NSIS_INSTALL_ROOT "$LOCALAPPDATA")
set(CPACK_NSIS_UNINSTALL_NAME Uninstall)
set(CPACK_NSIS_COMPRESSOR "/SOLID lzma")

# The Start-menu entry is the desktop entry's: its name, and its command (the English
# configurator, and the options after it).
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/zedra-configurator.desktop zedra_menu_name REGEX "^Name=")
file(STRINGS ${CMAKE_CURRENT_LIST_DIR}/zedra-configurator.desktop zedra_menu_command REGEX "^Exec=")
string(REGEX REPLACE "^Name=" "" CPACK_ZEDRA_MENU_NAME "${zedra_menu_name}")
string(REGEX REPLACE "^Exec=([^ ]+) (.*)$" "\\1" CPACK_ZEDRA_MENU_PROGRAM "${zedra_menu_command}")
string(REGEX REPLACE "^Exec=([^ ]+) (.*)$" "\\2" CPACK_ZEDRA_MENU_ARGUMENTS "${zedra_menu_command}")
set(CPACK_NSIS_PACKAGE_NAME ${CPACK_ZEDRA_MENU_NAME})
set(CPACK_NSIS_DISPLAY_NAME ${CPACK_ZEDRA_MENU_NAME})

list(PREPEND CMAKE_MODULE_PATH ${CMAKE_CURRENT_LIST_DIR}/windows)
include(CPack)
