# The Ogg Vorbis decoder's fuzz target holds the plug-in's own source and links libvorbisfile. Its
# seeds are short tones encoded with the audio tests' fixture writer, written by the same source
# built as a small program.
find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_VORBISFILE REQUIRED IMPORTED_TARGET vorbisfile)
target_sources(fuzz_vorbis PRIVATE ${PROJECT_SOURCE_DIR}/plugins/vorbis/VorbisDecoder.cpp)
target_include_directories(fuzz_vorbis PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
target_link_libraries(fuzz_vorbis PRIVATE PkgConfig::FUZZ_VORBISFILE)

pkg_check_modules(FUZZ_VORBIS_SEEDS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_executable(vorbis_seed_writer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_vorbis.cpp
                                  ${PROJECT_SOURCE_DIR}/tests/audio/support/AudioTestSupport.cpp)
target_compile_definitions(vorbis_seed_writer PRIVATE VORBIS_SEED_WRITER)
target_include_directories(vorbis_seed_writer PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio/support)
target_link_libraries(vorbis_seed_writer PRIVATE orvex_foundation PkgConfig::FUZZ_VORBIS_SEEDS)
set_target_properties(vorbis_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/tools)
set(vorbis_seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_vorbis)
add_custom_command(TARGET fuzz_vorbis POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${vorbis_seed_dir}
                   COMMAND vorbis_seed_writer ${vorbis_seed_dir}
                   COMMENT "Writing Ogg Vorbis seeds")
add_dependencies(fuzz_vorbis vorbis_seed_writer)
