# kelvaro_include_root(<target> <folder>)
# Gives <target> (and what links it) the headers of one source folder under the folder's
# own name, "model/obj_Extrema.h", and nothing else: a generated include root in the build
# tree holds one link, build/inc/<target>/<name> -> <folder>. A target sees the folders of
# the libraries it links and no others, so an include that reaches up to a library not
# linked fails to build (tests/layering checks it).
function(kelvaro_include_root target folder)
  get_filename_component(name ${folder} NAME)
  set(root ${CMAKE_BINARY_DIR}/inc/${target})
  file(MAKE_DIRECTORY ${root})
  file(CREATE_LINK ${folder} ${root}/${name} SYMBOLIC)
  target_include_directories(${target} PUBLIC ${root})
endfunction()

# kelvaro_library(<folder> [DEPS targets...])
# One static library per source folder, built from every .cpp in it; it shows its own
# folder's headers and those of the libraries it links (DEPS), nothing more.
function(kelvaro_library name)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB srcs CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/*.cpp)
  if(NOT srcs)
    set(srcs ${CMAKE_SOURCE_DIR}/cmake/empty.cpp)
  endif()
  add_library(kelvaro_${name} STATIC ${srcs})
  kelvaro_include_root(kelvaro_${name} ${CMAKE_CURRENT_SOURCE_DIR})
  target_link_libraries(kelvaro_${name} PUBLIC ${K_DEPS})
endfunction()

# kelvaro_tests(<folder> [DEPS targets...])
# Every tests/<folder>/test_*.cpp becomes its own GoogleTest executable; it sees the
# headers of the libraries in DEPS and the tests' own support files. The folder's
# support_*.cpp are compiled once, into <folder>_support, which every test of the folder links.
function(kelvaro_tests folder)
  cmake_parse_arguments(K "" "" "DEPS" ${ARGN})
  file(GLOB files CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/test_*.cpp)
  file(GLOB helpers CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/support_*.cpp)
  set(defs KELVARO_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KELVARO_BINARY_DIR="${CMAKE_BINARY_DIR}")
  if(helpers)
    add_library(${folder}_support OBJECT ${helpers})
    target_include_directories(${folder}_support PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${folder}_support PUBLIC ${K_DEPS} GTest::gtest GTest::gmock)
    target_compile_definitions(${folder}_support PRIVATE ${defs})
  endif()
  foreach(f ${files})
    get_filename_component(base ${f} NAME_WE)
    set(t ${folder}_${base})
    add_executable(${t} ${f})
    if(helpers)
      target_link_libraries(${t} PRIVATE ${folder}_support)
    endif()
    target_include_directories(${t} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
    target_link_libraries(${t} PRIVATE ${K_DEPS} GTest::gtest GTest::gmock GTest::gtest_main)
    target_compile_definitions(${t} PRIVATE ${defs})
    # The environment (TZ=Europe/Amsterdam, QT_QPA_PLATFORM=offscreen) comes from the test
    # script, which exports it for the whole ctest run.
    gtest_discover_tests(${t} DISCOVERY_MODE PRE_TEST DISCOVERY_TIMEOUT 60)
  endforeach()
endfunction()
