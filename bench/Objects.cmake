# The object benchmark drives controls without drawing.
target_link_libraries(bench_Objects PRIVATE orvex_app)
