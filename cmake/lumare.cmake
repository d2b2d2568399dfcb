# lumare_test(<name> SOURCES <files...> LIBS <targets...> [HEADLESS] [DEPENDS <targets...>])
# One GoogleTest program, one CTest entry. HEADLESS labels the tests that need neither Qt nor audio
# (`ctest -L headless`), the ones a -DLUMARE_HEADLESS=ON build still has.
function(lumare_test name)
  # A build without tests (./play.sh) has no GoogleTest.
  if(NOT LUMARE_TESTS)
    return()
  endif()
  cmake_parse_arguments(T "HEADLESS" "" "SOURCES;LIBS;DEPENDS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main lumare_options)
  target_include_directories(${name} PRIVATE ${PROJECT_SOURCE_DIR})
  target_compile_definitions(${name} PRIVATE
    LUMARE_RUNTIME_DIR="${LUMARE_RUNTIME_DIR}" LUMARE_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
  add_dependencies(${name} lumare_runtime_files ${T_DEPENDS})
  add_test(NAME ${name} COMMAND ${name})
  # A hung test fails instead of holding up the whole run.
  set_tests_properties(${name} PROPERTIES TIMEOUT 600
                       ENVIRONMENT "QT_QPA_PLATFORM=offscreen;SDL_AUDIODRIVER=dummy")
  if(LUMARE_LSAN_SUPPRESSIONS)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT "LSAN_OPTIONS=suppressions=${LUMARE_LSAN_SUPPRESSIONS}")
  endif()
  if(T_HEADLESS)
    set_tests_properties(${name} PROPERTIES LABELS headless)
  endif()
endfunction()

# lumare_generator(<name> SOURCES <files...> [LIBS <targets...>])
# A program that the build runs to make its own files; `lumare_generators` builds them all. A cross
# build (the web build) cannot run what it compiles: there the generator of that name in
# LUMARE_HOST_TOOLS_DIR, built natively from the same sources, is run instead.
function(lumare_generator name)
  cmake_parse_arguments(G "" "" "SOURCES;LIBS" ${ARGN})
  if(LUMARE_HOST_TOOLS_DIR)
    if(NOT EXISTS ${LUMARE_HOST_TOOLS_DIR}/${name})
      message(FATAL_ERROR "${LUMARE_HOST_TOOLS_DIR}/${name} is missing: build the target lumare_generators "
                          "in a native build folder first")
    endif()
    add_executable(${name} IMPORTED GLOBAL)
    set_target_properties(${name} PROPERTIES IMPORTED_LOCATION ${LUMARE_HOST_TOOLS_DIR}/${name})
    return()
  endif()
  add_executable(${name} ${G_SOURCES})
  target_link_libraries(${name} PRIVATE ${G_LIBS} lumare_options)
  if(NOT TARGET lumare_generators)
    add_custom_target(lumare_generators)
  endif()
  add_dependencies(lumare_generators ${name})
endfunction()
