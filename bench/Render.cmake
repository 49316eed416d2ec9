# The renderer benchmark draws into a window of its own: it needs a display.
target_link_libraries(bench_Render PRIVATE orvex_render orvex_platform)
