# The ZOL decoder's fuzz target links the codec; its seeds are pictures packed by the codec's own
# encoder, written by the same source built as a small program.
target_link_libraries(fuzz_zol PRIVATE orvex_zol_codec)
orvex_fuzz_seed_writer(zol LINK orvex_zol_codec COMMENT "Writing ZOL seeds")
# Enough for a stream of a few hundred thousand pixels.
set(FUZZ_MAX_LEN 262144)
