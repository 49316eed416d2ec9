# The wave decoder's fuzz target holds the plug-in's own source. Its seeds are wave files made with
# the audio tests' fixture writers, written by the same source built as a small program.
target_sources(fuzz_wav PRIVATE ${PROJECT_SOURCE_DIR}/plugins/wav/WavDecoder.cpp)
target_include_directories(fuzz_wav PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})

find_package(PkgConfig REQUIRED)
pkg_check_modules(FUZZ_WAV_SEEDS REQUIRED IMPORTED_TARGET vorbisenc vorbis ogg)
add_executable(wav_seed_writer ${CMAKE_CURRENT_SOURCE_DIR}/fuzz_wav.cpp
                               ${PROJECT_SOURCE_DIR}/tests/audio/support/AudioTestSupport.cpp)
target_compile_definitions(wav_seed_writer PRIVATE WAV_SEED_WRITER)
target_include_directories(wav_seed_writer PRIVATE ${PROJECT_SOURCE_DIR}/tests/audio/support)
target_link_libraries(wav_seed_writer PRIVATE orvex_foundation PkgConfig::FUZZ_WAV_SEEDS)
set_target_properties(wav_seed_writer PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/fuzz/tools)
set(wav_seed_dir ${CMAKE_BINARY_DIR}/fuzz/seeds/fuzz_wav)
add_custom_command(TARGET fuzz_wav POST_BUILD
                   COMMAND ${CMAKE_COMMAND} -E make_directory ${wav_seed_dir}
                   COMMAND wav_seed_writer ${wav_seed_dir}
                   COMMENT "Writing wave seeds")
add_dependencies(fuzz_wav wav_seed_writer)
