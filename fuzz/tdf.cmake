# The tree-file parser's fuzz target; its seeds are trees made by the tree writer, written by
# the same source built as a small program.
target_include_directories(fuzz_tdf PRIVATE ${PROJECT_SOURCE_DIR})

add_executable(tdf_seed_writer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_tdf.cpp)
target_compile_definitions(tdf_seed_writer PRIVATE TDF_SEED_WRITER)
target_include_directories(tdf_seed_writer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(tdf_seed_writer PRIVATE orvex_tools)
set_target_properties(tdf_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/tools)
set(tdf_seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_tdf)
add_custom_command(TARGET fuzz_tdf POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${tdf_seed_dir}
                   COMMAND tdf_seed_writer ${tdf_seed_dir}
                   COMMENT "Writing tree-file seeds")
add_dependencies(fuzz_tdf tdf_seed_writer)
