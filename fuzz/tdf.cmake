# The tree-file parser's fuzz target; its seeds are trees made by the tree writer, written by
# the same source built as a small program.
target_include_directories(fuzz_tdf PRIVATE ${PROJECT_SOURCE_DIR})
orvex_fuzz_seed_writer(tdf INCLUDE ${PROJECT_SOURCE_DIR} LINK orvex_tools COMMENT "Writing tree-file seeds")
set(FUZZ_MAX_LEN 262144)
