# Flags every target of the project shares.
add_library(movendo_common INTERFACE)
target_compile_features(movendo_common INTERFACE cxx_std_20)
target_compile_options(movendo_common INTERFACE
  -Wall -Wextra -Wno-unused-parameter -Wno-missing-field-initializers)
target_compile_definitions(movendo_common INTERFACE
  QT_NO_CAST_FROM_BYTEARRAY
  QT_DISABLE_DEPRECATED_BEFORE=0x060000
  MOVENDO_VERSION_TEXT="Movendo 4.0")

# movendo_glob(<var> <dir>): the sources of one folder (not recursive).
function(movendo_glob var dir)
  file(GLOB _src CONFIGURE_DEPENDS ${dir}/*.cpp ${dir}/*.h)
  set(${var} ${_src} PARENT_SCOPE)
endfunction()

# movendo_add_test(<name> DIRS <dir>... LIBS <lib>... [GUI])
# One test program per folder of tests; each TEST() is a ctest case.
# The shared test main sets the environment: Qt's offscreen platform and
# SDL's dummy audio driver unless a test asks for another.
function(movendo_add_test name)
  cmake_parse_arguments(T "GUI" "" "DIRS;LIBS" ${ARGN})
  set(_src)
  foreach(_d ${T_DIRS})
    file(GLOB _s CONFIGURE_DEPENDS ${_d}/*.cpp ${_d}/*.h)
    list(APPEND _src ${_s})
  endforeach()
  if(NOT _src)
    return()
  endif()
  add_executable(${name} ${_src})
  if(T_GUI)
    target_link_libraries(${name} PRIVATE testsupport_gui)
  else()
    target_link_libraries(${name} PRIVATE testsupport)
  endif()
  target_link_libraries(${name} PRIVATE ${T_LIBS} movendo_common)
  gtest_discover_tests(${name}
    DISCOVERY_MODE PRE_TEST
    PROPERTIES TIMEOUT 120)
endfunction()

# movendo_library(<name> DIRS <dir>... [PUBLIC_LIBS <lib>...] [PRIVATE_LIBS <lib>...])
# A static library of the given folders' sources (an empty interface
# library while a folder holds nothing yet), with the folder and src/ on the
# include path.
function(movendo_library name)
  cmake_parse_arguments(L "" "" "DIRS;PUBLIC_LIBS;PRIVATE_LIBS" ${ARGN})
  set(_src)
  foreach(_d ${L_DIRS})
    file(GLOB _s CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.cpp ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.h
         ${CMAKE_CURRENT_SOURCE_DIR}/${_d}/*.ui)
    list(APPEND _src ${_s})
  endforeach()
  # Forms (.ui) go in with their sources so that AUTOUIC compiles them.
  list(FILTER _src INCLUDE REGEX "\\.(cpp|ui)$")
  if(_src)
    add_library(${name} STATIC ${_src})
    target_include_directories(${name} PUBLIC ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} PUBLIC ${L_PUBLIC_LIBS} PRIVATE ${L_PRIVATE_LIBS} movendo_common)
  else()
    add_library(${name} INTERFACE)
    target_include_directories(${name} INTERFACE ${CMAKE_CURRENT_SOURCE_DIR} ${PROJECT_SOURCE_DIR}/src)
    target_link_libraries(${name} INTERFACE ${L_PUBLIC_LIBS})
  endif()
endfunction()

# Address and undefined-behaviour sanitizers for every target of the project
# (make test-asan). Undefined behaviour stops the program at once.
# The fuzz build (make fuzz, clang only) adds libFuzzer's coverage
# instrumentation to the same sanitizers.
option(MOVENDO_SANITIZE "Build with AddressSanitizer and UndefinedBehaviorSanitizer" OFF)
option(MOVENDO_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(MOVENDO_SANITIZE OR MOVENDO_FUZZ)
  set(_san -fsanitize=address,undefined -fno-sanitize-recover=undefined -fno-omit-frame-pointer)
  if(MOVENDO_FUZZ)
    list(APPEND _san -fsanitize=fuzzer-no-link)
  endif()
  target_compile_options(movendo_common INTERFACE ${_san})
  target_link_options(movendo_common INTERFACE -fsanitize=address,undefined)
endif()

# The programs rest or wait most of the day and run little code of their
# own: built for size, their code takes fewer pages in memory (the resting
# program's own code about a sixth less in memory than at -O2). The
# sanitizer and fuzz builds keep their optimisation.
if(NOT MOVENDO_SANITIZE AND NOT MOVENDO_FUZZ)
  target_compile_options(movendo_common INTERFACE $<$<CONFIG:RelWithDebInfo,Release>:-Os>)
endif()
