# The settings file's fuzz target; its seeds are settings files written by the same source built as a
# small program.
target_link_libraries(fuzz_settings PRIVATE glimmora_board)
orvex_fuzz_seed_writer(settings LINK glimmora_board COMMENT "Writing settings seeds")
# The game reads at most 64 KiB and the chunk that passes it.
set(FUZZ_MAX_LEN 66560)
