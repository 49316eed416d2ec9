# The package reader's fuzz target; its seeds are packages made by the package writer, written by
# the same source built as a small program.
target_include_directories(fuzz_vaq PRIVATE ${PROJECT_SOURCE_DIR})
orvex_fuzz_seed_writer(vaq INCLUDE ${PROJECT_SOURCE_DIR} LINK orvex_tools COMMENT "Writing package seeds")
set(FUZZ_MAX_LEN 262144)
