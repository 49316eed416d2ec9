# The application benchmarks: the main loop's idle CPU against a plain SDL loop (in this process), and the
# start-up of the window layer's small program against a bare SDL program (both as child processes).
target_link_libraries(bench_App PRIVATE orvex_app orvex_gui)
target_sources(bench_App PRIVATE ${PROJECT_SOURCE_DIR}/tests/fixtures/ChildProcess.cpp)
target_include_directories(bench_App PRIVATE ${PROJECT_SOURCE_DIR}/tests)
add_executable(bench_bare_window ${CMAKE_CURRENT_SOURCE_DIR}/BareWindow.cpp)
target_link_libraries(bench_bare_window PRIVATE orvex_platform)
target_compile_definitions(bench_App PRIVATE ORVEX_TEST_BIN_DIR="${CMAKE_BINARY_DIR}/bin")
add_dependencies(bench_App bench_bare_window)
if(TARGET orvex_window_demo)
    add_dependencies(bench_App orvex_window_demo)
endif()
