# The package lookup benchmark builds its package with the package writer.
target_include_directories(bench_Vaq PRIVATE ${PROJECT_SOURCE_DIR})
