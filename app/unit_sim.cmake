# unit-sim: the simulated control unit on a host serial device or a pseudo-terminal; Linux
# only (on Windows the configurator's --com1=sim is the simulated unit).
if(NOT WIN32)
  add_executable(unit-sim ${CMAKE_CURRENT_LIST_DIR}/unit_sim.cpp)
  target_link_libraries(unit-sim PRIVATE harness unit pc)
  target_compile_definitions(unit-sim PRIVATE ZEDRA_CLIENTE=${ZEDRA_CLIENTE})
endif()
