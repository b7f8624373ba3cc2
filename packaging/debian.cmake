# The Debian package, made by CPack from the installation: `cpack -G DEB` in a build tree
# configured with -DCMAKE_INSTALL_PREFIX=/usr and -DCMAKE_BUILD_TYPE=Release.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME ${zedra_package})
set(CPACK_PACKAGE_VERSION ${PROJECT_VERSION})
set(CPACK_PACKAGE_CONTACT ${ZEDRA_PACKAGE_MAINTAINER})
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_SECTION electronics)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
# The summary, then the long description: CPack indents its lines, and an empty line is the
# break between two paragraphs.
set(CPACK_DEBIAN_PACKAGE_DESCRIPTION "configurator for the ZEDRA gas-conversion control unit
The PC tool with which an installer of gas-conversion kits watches,
configures and diagnoses the ZEDRA control unit of a car over an RS-232
link: live values and gauges, the car configuration, the diagnosis
watches, and configuration files saved and loaded back. It runs in a window
against a USB-serial adapter, or headless against a built-in simulated
unit; the simulated unit also serves a serial device or a pseudo-terminal
on its own, and the DOS installer is included.

A udev rule sets the latency timer of USB-serial adapters to 1 ms, which
the link's short answer waits need; the system's own rules give their
devices to the dialout group.")
# The libraries the programs link, by the Debian tool that reads them from the binaries, and
# what the programs load at run time: the stroked fonts and the console's bitmap fonts, and the
# plotting library's own font files and colour maps (libplplot-data; its memory and svg drivers,
# which the plot opens by name, come with the library itself, libplplot17).
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "hershey-fonts-data, console-data, libplplot-data")
set(CPACK_DEBIAN_PACKAGE_RECOMMENDS "udev")
set(CPACK_DEBIAN_PACKAGE_CONTROL_EXTRA ${CMAKE_CURRENT_SOURCE_DIR}/debian/postinst
                                       ${CMAKE_CURRENT_SOURCE_DIR}/debian/postrm)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
include(CPack)
