# Build helpers: one library target per folder, one test binary per library.

set(KRV_WARNINGS
  -Wall -Wextra -Wpedantic -Wshadow -Wnon-virtual-dtor -Wold-style-cast -Wcast-qual
  -Wformat=2 -Wimplicit-fallthrough)
if(CMAKE_CXX_COMPILER_ID STREQUAL "GNU")
  # g++ 12 reports false -Wrestrict positives inside libstdc++ string code.
  list(APPEND KRV_WARNINGS -Wno-restrict)
endif()
if(KRV_WERROR)
  list(APPEND KRV_WARNINGS -Werror)
endif()

add_compile_options(-ffp-contract=off)
if(KRV_LINE_TABLES)
  # After the build type's -g, so this level wins; stack traces still name file and line.
  add_compile_options(-g1)
endif()
if(KRV_TSAN AND (KRV_SANITIZE OR KRV_FUZZ))
  message(FATAL_ERROR "KRV_TSAN does not go with KRV_SANITIZE or KRV_FUZZ")
endif()
if(KRV_FUZZ)
  # Library code carries coverage so the fuzz targets can steer by it.
  add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined)
elseif(KRV_SANITIZE)
  # -O1 after the build type's level: a build that takes a third less time, and reports as exact.
  add_compile_options(-O1 -fsanitize=address,undefined -fno-sanitize-recover=all
                      -fno-omit-frame-pointer)
  add_link_options(-fsanitize=address,undefined -fno-sanitize-recover=all)
elseif(KRV_TSAN)
  add_compile_options(-fsanitize=thread -fno-omit-frame-pointer)
  add_link_options(-fsanitize=thread)
endif()

macro(krv_find_stormlib)
  find_path(STORMLIB_INCLUDE_DIR StormLib.h REQUIRED)
  find_library(STORMLIB_LIBRARY NAMES storm StormLib REQUIRED)
  if(NOT TARGET StormLib::storm)
    add_library(StormLib::storm UNKNOWN IMPORTED)
    set_target_properties(StormLib::storm PROPERTIES
      IMPORTED_LOCATION ${STORMLIB_LIBRARY}
      INTERFACE_INCLUDE_DIRECTORIES ${STORMLIB_INCLUDE_DIR})
  endif()
endmacro()

function(krv_warnings target)
  target_compile_options(${target} PRIVATE ${KRV_WARNINGS})
endfunction()

# krv_add_library(NAME common_mpq SOURCES a.cpp b.cpp DEPS krv::common_log StormLib::storm)
function(krv_add_library)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_library(krv_${A_NAME} STATIC ${A_SOURCES})
  add_library(krv::${A_NAME} ALIAS krv_${A_NAME})
  target_include_directories(krv_${A_NAME} PUBLIC ${PROJECT_SOURCE_DIR}/lib)
  target_link_libraries(krv_${A_NAME} PUBLIC ${A_DEPS})
  krv_warnings(krv_${A_NAME})
endfunction()

# krv_add_test(NAME common_mpq_test SOURCES stack_test.cpp DEPS krv::common_mpq)
function(krv_add_test)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  add_executable(${A_NAME} ${A_SOURCES})
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS} krv::test_support GTest::gtest GTest::gmock GTest::gtest_main)
  krv_warnings(${A_NAME})
  # Each test is labelled with its binary, so a run can leave out or pick one binary's tests.
  gtest_discover_tests(${A_NAME} DISCOVERY_TIMEOUT 120
    PROPERTIES ENVIRONMENT "KRV_BUILD_DIR=${PROJECT_BINARY_DIR}" LABELS ${A_NAME})
endfunction()

# krv_add_fuzzer(NAME fuzz_delta SOURCES delta_fuzz.cpp DEPS krv::common_mpq)
function(krv_add_fuzzer)
  cmake_parse_arguments(A "" "NAME" "SOURCES;DEPS" ${ARGN})
  if(NOT KRV_FUZZ)
    return()
  endif()
  add_executable(${A_NAME} ${A_SOURCES})
  target_compile_options(${A_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_options(${A_NAME} PRIVATE -fsanitize=fuzzer,address,undefined)
  target_link_libraries(${A_NAME} PRIVATE ${A_DEPS})
endfunction()

# Every library target that target links, directly or through others, by real target name.
function(krv_link_closure target out)
  set(seen "")
  set(todo ${target})
  while(todo)
    list(POP_FRONT todo item)
    if(NOT TARGET ${item})
      continue()
    endif()
    get_target_property(real ${item} ALIASED_TARGET)
    if(real)
      set(item ${real})
    endif()
    if(item IN_LIST seen)
      continue()
    endif()
    list(APPEND seen ${item})
    get_target_property(type ${item} TYPE)
    if(NOT type STREQUAL "INTERFACE_LIBRARY")
      get_target_property(deps ${item} LINK_LIBRARIES)
      if(deps)
        list(APPEND todo ${deps})
      endif()
    endif()
    get_target_property(deps ${item} INTERFACE_LINK_LIBRARIES)
    if(deps)
      list(APPEND todo ${deps})
    endif()
  endwhile()
  set(${out} ${seen} PARENT_SCOPE)
endfunction()

# krv_check_layer(NAME game_data FOLDER lib/game/data FORBID game_vore game_level): a test that
# fails when the folder's library links, or one of its headers includes, a layer above it.
# ONLY game_data game_vore instead names the only game layers it may reach.
function(krv_check_layer)
  cmake_parse_arguments(A "" "NAME;FOLDER" "FORBID;ONLY" ${ARGN})
  krv_link_closure(krv_${A_NAME} closure)
  add_test(NAME layer.${A_NAME}
    COMMAND ${CMAKE_COMMAND} "-DLINKED=${closure}" "-DFORBID=${A_FORBID}" "-DONLY=${A_ONLY}"
      -DNAME=${A_NAME} -DFOLDER=${PROJECT_SOURCE_DIR}/${A_FOLDER}
      -P ${PROJECT_SOURCE_DIR}/cmake/check_layer.cmake)
endfunction()
