# The QIRA decoder's fuzz target links the decoder; its seeds are pictures made by the QIRA writer,
# written by the same source built as a small program.
target_link_libraries(fuzz_qira PRIVATE orvex_qira_codec)
target_include_directories(fuzz_qira PRIVATE ${PROJECT_SOURCE_DIR})
orvex_fuzz_seed_writer(qira INCLUDE ${PROJECT_SOURCE_DIR} LINK orvex_qira_codec orvex_tools COMMENT "Writing QIRA seeds")
# A 512 x 512 picture of 8 bits with its palette.
set(FUZZ_MAX_LEN 263200)
