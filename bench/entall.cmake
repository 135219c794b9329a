# Writing the entity lists back: S_EntAll against S_EntAllp, which gathers the
# lines of 20,000 polylines among 200,000 entities.
add_executable(entall_bench ${CMAKE_CURRENT_LIST_DIR}/entall_bench.cpp)
target_link_libraries(entall_bench PRIVATE q362_exchange)
