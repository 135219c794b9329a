# GoogleTest, built from source with the project's own flags (sanitizers,
# the cross compiler), so the same tests run natively and under Wine.
set(INSTALL_GTEST OFF CACHE BOOL "" FORCE)
set(BUILD_GMOCK OFF CACHE BOOL "" FORCE)
if(EXISTS /usr/src/googletest/CMakeLists.txt)
  add_subdirectory(/usr/src/googletest ${CMAKE_BINARY_DIR}/googletest EXCLUDE_FROM_ALL)
else()
  find_package(GTest REQUIRED)
endif()
include(GoogleTest)

# q362_add_gtest(<name> SOURCES <files...> LIBS <targets...>)
# Natively every test case is its own CTest test (they run in parallel);
# cross-compiled, one CTest test runs the whole executable under Wine.
function(q362_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gtest_main)
  target_compile_definitions(${name} PRIVATE
    Q362_FIXTURES="${CMAKE_SOURCE_DIR}/tests/fixtures/")
  if(CMAKE_CROSSCOMPILING)
    add_test(NAME ${name} COMMAND ${name})
  else()
    gtest_discover_tests(${name} DISCOVERY_MODE PRE_TEST
      PROPERTIES ENVIRONMENT "LC_ALL=C.UTF-8")
  endif()
endfunction()
