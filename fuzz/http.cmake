# The HTTP reply parser's fuzz target; its seeds are replies written by the same source built as a
# small program.
orvex_fuzz_seed_writer(http LINK orvex_foundation COMMENT "Writing HTTP reply seeds")
# A header fills at most 1024 bytes; a few bodies' worth beyond it.
set(FUZZ_MAX_LEN 4096)
