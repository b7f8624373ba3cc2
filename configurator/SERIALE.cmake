# The serial port driver.
add_library(seriale STATIC ${CMAKE_CURRENT_LIST_DIR}/SERIALE.cpp)
target_include_directories(seriale PUBLIC ${PROJECT_SOURCE_DIR} ${CMAKE_CURRENT_LIST_DIR})
target_link_libraries(seriale PUBLIC pc)
