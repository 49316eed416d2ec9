# The game benchmark measures the board rules and the whole game screen (which needs a display and
# the game's data beside the programs); the screen is also drawn by hand (GameScene.cpp), which a
# display test checks against the game's own drawing.
target_link_libraries(bench_Game PRIVATE glimmora_board)
if(TARGET glimmora_game)
    target_sources(bench_Game PRIVATE ${CMAKE_CURRENT_SOURCE_DIR}/GameScene.cpp)
    target_link_libraries(bench_Game PRIVATE glimmora_game orvex_platform)
    target_compile_definitions(bench_Game PRIVATE GLIMMORA_BENCH_GAME=1 GLIMMORA_BENCH_BIN="${CMAKE_BINARY_DIR}/bin"
                                                  GLIMMORA_BENCH_PLUGINS="${ORVEX_PLUGIN_DIR}")
    add_dependencies(bench_Game game_data)
endif()
