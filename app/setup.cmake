# The installer on the runner; drive A is the folder that holds the program unless given.
add_executable(setup ${CMAKE_CURRENT_LIST_DIR}/setup_main.cpp)
target_link_libraries(setup PRIVATE app_runner setup_installer)
