# The package reader's fuzz target; its seeds are packages made by the package writer, written by
# the same source built as a small program.
target_include_directories(fuzz_vaq PRIVATE ${PROJECT_SOURCE_DIR})

add_executable(vaq_seed_writer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_vaq.cpp)
target_compile_definitions(vaq_seed_writer PRIVATE VAQ_SEED_WRITER)
target_include_directories(vaq_seed_writer PRIVATE ${PROJECT_SOURCE_DIR})
target_link_libraries(vaq_seed_writer PRIVATE orvex_tools)
set_target_properties(vaq_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/tools)
set(vaq_seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_vaq)
add_custom_command(TARGET fuzz_vaq POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${vaq_seed_dir}
                   COMMAND vaq_seed_writer ${vaq_seed_dir}
                   COMMENT "Writing package seeds")
add_dependencies(fuzz_vaq vaq_seed_writer)
