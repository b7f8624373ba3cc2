# zedra-trace: a line transcript as readable exchanges, as CSV of its live values, or as a plot.
add_executable(zedra-trace ${CMAKE_CURRENT_LIST_DIR}/zedra_trace.cpp)
target_link_libraries(zedra-trace PRIVATE harness trace trace_plot)
