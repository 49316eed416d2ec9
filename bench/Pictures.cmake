# Picture loading and glyph drawing need a window (run under an X server) and the ZOL plug-in.
target_link_libraries(bench_Pictures PRIVATE orvex_render)
target_compile_definitions(bench_Pictures PRIVATE ORVEX_BENCH_PLUGIN_DIR="${ORVEX_PLUGIN_DIR}")
if(TARGET orvex_zol_plugin)
    add_dependencies(bench_Pictures orvex_zol_plugin)
endif()
