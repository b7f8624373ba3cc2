# The program runner and the configurator's two language builds.
add_library(app_runner STATIC ${CMAKE_CURRENT_LIST_DIR}/runner.cpp ${CMAKE_CURRENT_LIST_DIR}/datalog.cpp
                              ${CMAKE_CURRENT_LIST_DIR}/startup_report.cpp)
target_include_directories(app_runner PUBLIC ${PROJECT_SOURCE_DIR})
target_link_libraries(app_runner PUBLIC harness pc pc_display unit trace)

if(TARGET configurator_en)
  foreach(lingua it en)
    add_executable(configurator-${lingua} ${CMAKE_CURRENT_LIST_DIR}/configurator_main.cpp)
    target_link_libraries(configurator-${lingua} PRIVATE app_runner configurator_${lingua})
  endforeach()
endif()
