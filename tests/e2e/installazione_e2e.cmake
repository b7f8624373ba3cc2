# The installer end to end: the diskette the build makes is installed from, and the program it
# installed is started.
target_sources(e2e_tests PRIVATE ${CMAKE_CURRENT_LIST_DIR}/installazione_e2e_test.cpp
  ${PROJECT_SOURCE_DIR}/tests/setup/dischetto.cpp)
get_target_property(diskette_dir diskette DISKETTE_DIR)
target_compile_definitions(e2e_tests PRIVATE DISKETTE="${diskette_dir}")
add_dependencies(e2e_tests diskette)
