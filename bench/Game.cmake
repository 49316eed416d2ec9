# The game benchmark measures the board rules; the game's frame joins when the game is built.
target_link_libraries(bench_Game PRIVATE glimmora_board)
