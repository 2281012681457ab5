# How each game is built, tested and measured. The two games share nothing but the platform layer;
# these functions only spare their build files the same lines.

# arcade_add_game(<name>): every .cpp of the calling folder but main.cpp compiled once, linked
# into the program <name> (SDL2 backend) and the library <name>_headless (tests, benchmarks).
function(arcade_add_game name)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  list(REMOVE_ITEM sources ${CMAKE_CURRENT_SOURCE_DIR}/main.cpp)
  add_library(${name}_game OBJECT ${sources})
  target_include_directories(${name}_game PUBLIC ${CMAKE_CURRENT_SOURCE_DIR}
    ${PROJECT_SOURCE_DIR}/platform/include)

  add_executable(${name} main.cpp $<TARGET_OBJECTS:${name}_game>)
  target_include_directories(${name} PRIVATE ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name} PRIVATE platform_sdl2)
  arcade_needs_data(${name} ${name})

  add_library(${name}_headless STATIC $<TARGET_OBJECTS:${name}_game>)
  target_include_directories(${name}_headless PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${name}_headless PUBLIC platform_headless)
endfunction()

# arcade_needs_data(<target> <game>): the target waits for the game's generated data, if it has any.
function(arcade_needs_data target game)
  if(TARGET ${game}_data)
    add_dependencies(${target} ${game}_data)
  endif()
endfunction()

# arcade_add_game_tests(<game>): the calling folder's *support*.cpp files, with the headers beside
# them, as the library <game>_test_support on the headless game library, which the game's
# benchmarks may link too; then, with the tests on, every other .cpp as <game>_tests on it.
function(arcade_add_game_tests game)
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  set(support ${sources})
  list(FILTER support INCLUDE REGEX "support[^/]*\\.cpp$")
  list(REMOVE_ITEM sources ${support})
  set(paths ARCADE_DATA_DIR="${ARCADE_DATA_DIR}" ARCADE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")

  # Built only for what links it: a tree without the tests needs no GoogleTest for the helpers
  # that use it.
  add_library(${game}_test_support STATIC EXCLUDE_FROM_ALL ${support})
  target_include_directories(${game}_test_support PUBLIC ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(${game}_test_support PUBLIC ${game}_headless)
  target_compile_definitions(${game}_test_support PRIVATE ${paths})
  find_package(GTest)
  if(GTest_FOUND)
    target_link_libraries(${game}_test_support PUBLIC GTest::gtest)
  endif()

  if(NOT ARCADE_TESTS OR NOT sources)
    return()
  endif()
  arcade_add_test(${game}_tests SOURCES ${sources} LIBS ${game}_test_support)
  target_compile_definitions(${game}_tests PRIVATE ${paths})
  arcade_needs_data(${game}_tests ${game})
endfunction()

# arcade_add_game_benchmarks(<game> [LIBS <libs...>] [DEFINITIONS <defs...>]): one program
# <game>_<file> per *_bench.cpp of the calling folder, on the headless game library.
function(arcade_add_game_benchmarks game)
  cmake_parse_arguments(ARG "" "" "LIBS;DEFINITIONS" ${ARGN})
  file(GLOB sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*_bench.cpp)
  foreach(source ${sources})
    get_filename_component(name ${source} NAME_WE)
    set(target ${game}_${name})
    add_executable(${target} ${source})
    set_target_properties(${target} PROPERTIES RUNTIME_OUTPUT_DIRECTORY ${CMAKE_BINARY_DIR}/bench)
    target_link_libraries(${target} PRIVATE ${game}_headless benchmark::benchmark ${ARG_LIBS})
    target_compile_definitions(${target} PRIVATE ARCADE_DATA_DIR="${ARCADE_DATA_DIR}" ${ARG_DEFINITIONS})
    arcade_needs_data(${target} ${game})
  endforeach()
endfunction()
