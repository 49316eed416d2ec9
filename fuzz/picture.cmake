# The TEX and KRP readers' fuzz target; its seeds are pictures made by the picture writer, written by
# the same source built as a small program.
target_link_libraries(fuzz_picture PRIVATE orvex_render)
orvex_fuzz_seed_writer(picture LINK orvex_tools COMMENT "Writing picture seeds")
set(FUZZ_MAX_LEN 262144)
