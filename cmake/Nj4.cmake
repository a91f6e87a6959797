# Helpers shared by every folder of the tree.

# Adds each listed folder; a listed folder without a CMakeLists.txt stops
# the configuration, so nothing the tree lists is quietly left out.
function(nj4_add_subdirectories)
  foreach(dir IN LISTS ARGN)
    if(NOT EXISTS "${CMAKE_CURRENT_SOURCE_DIR}/${dir}/CMakeLists.txt")
      message(FATAL_ERROR "${CMAKE_CURRENT_SOURCE_DIR}/${dir} has no CMakeLists.txt")
    endif()
    add_subdirectory(${dir})
  endforeach()
endfunction()

# nj4_add_gtest(NAME SOURCES a.cpp b.cpp LIBS lib1 lib2 [ENV VAR=VALUE ...] [LABELS l])
# One GoogleTest executable, its tests registered with CTest one by one.
# Every test runs offscreen so that Qt never needs a display, and without the
# user's settings-menu switches or default printer (OSTRANDRIP_SWITCHES,
# PRINTER and LPDEST set empty), plus the ENV entries given. A test makes
# its own fresh OSTRANDRIP_HOME with TempHome (tests/support/temp_home.h).
function(nj4_add_gtest name)
  cmake_parse_arguments(T "" "" "SOURCES;LIBS;ENV;LABELS" ${ARGN})
  add_executable(${name} ${T_SOURCES})
  target_link_libraries(${name} PRIVATE ${T_LIBS} GTest::gtest GTest::gmock GTest::gtest_main)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests/support)
  target_compile_definitions(${name} PRIVATE
    NJ4_TEST_DATA_DIR="${CMAKE_SOURCE_DIR}/tests/data"
    NJ4_SOURCE_DATA_DIR="${CMAKE_SOURCE_DIR}/data"
    NJ4_BINARY_DIR="${CMAKE_BINARY_DIR}")
  set(env QT_QPA_PLATFORM=offscreen OSTRANDRIP_SWITCHES= PRINTER= LPDEST= ${T_ENV})
  gtest_discover_tests(${name} DISCOVERY_TIMEOUT 60 TEST_LIST ${name}_TESTS)
  # gtest_discover_tests would hand each element of a list-valued property
  # over as a value of its own, so only the first variable of ENVIRONMENT
  # would reach the tests. CTest runs this script after the file of the
  # discovered tests instead; it sets the whole lists on every test found.
  set(properties "${CMAKE_CURRENT_BINARY_DIR}/${name}_properties.cmake")
  file(WRITE "${properties}"
       "if(${name}_TESTS)\n"
       "  set_tests_properties(\${${name}_TESTS} PROPERTIES ENVIRONMENT [==[${env}]==] LABELS [==[${T_LABELS}]==])\n"
       "endif()\n")
  set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES "${properties}")
endfunction()

# nj4_add_xvfb_form_test(FORM "WINDOW TITLE" [FORM ARGS...])
# Opens `novajet4 gui FORM` on a private X server (xvfb-run) and closes it
# with Escape through xdotool (tests/support/xvfb_form.sh). Skipped when
# either program is missing.
function(nj4_add_xvfb_form_test form title)
  add_test(NAME xvfb_gui_${form}
           COMMAND ${CMAKE_SOURCE_DIR}/tests/support/xvfb_form.sh $<TARGET_FILE:novajet4> ${form} ${title} ${ARGN})
  set_tests_properties(xvfb_gui_${form} PROPERTIES SKIP_RETURN_CODE 77 TIMEOUT 60 LABELS xvfb)
endfunction()
