# The save file's reader; its seeds are save files written by the game's own encoder, written by the
# same source built as a small program.
target_link_libraries(fuzz_savefile PRIVATE glimmora_board)
orvex_fuzz_seed_writer(savefile LINK glimmora_board orvex_foundation COMMENT "Writing save-file seeds")
set(FUZZ_MAX_LEN 16384)
