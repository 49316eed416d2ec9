# The ZOL decoder's fuzz target links the codec; its seeds are pictures packed by the codec's own
# encoder, written by the same source built as a small program.
target_link_libraries(fuzz_zol PRIVATE orvex_zol_codec)

add_executable(zol_seed_writer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_zol.cpp)
target_compile_definitions(zol_seed_writer PRIVATE ZOL_SEED_WRITER)
target_link_libraries(zol_seed_writer PRIVATE orvex_zol_codec)
set_target_properties(zol_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/tools)
set(zol_seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_zol)
add_custom_command(TARGET fuzz_zol POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${zol_seed_dir}
                   COMMAND zol_seed_writer ${zol_seed_dir}
                   COMMENT "Writing ZOL seeds")
add_dependencies(fuzz_zol zol_seed_writer)
