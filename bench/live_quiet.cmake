# The live parameter display against a unit that loses answer bytes or falls silent: accepted
# blocks a second, the time a lost byte costs, the time to the time-out screen.
add_executable(bench_live_quiet ${CMAKE_CURRENT_LIST_DIR}/live_quiet_bench.cpp)
target_link_libraries(bench_live_quiet PRIVATE configurator_en unit benchmark::benchmark)
target_compile_definitions(bench_live_quiet PRIVATE BGI_FILES_DIR="${PROJECT_SOURCE_DIR}/pc/bgi/files")
