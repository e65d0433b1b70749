# Warnings and the sanitizer build shared by every target of the project.
add_library(zeq_options INTERFACE)
target_compile_options(zeq_options INTERFACE -Wall -Wextra -Wno-unused-parameter)
if(ZEQ_FUZZ)
    if(NOT CMAKE_CXX_COMPILER_ID MATCHES "Clang")
        message(FATAL_ERROR "ZEQ_FUZZ needs clang: configure with -DCMAKE_CXX_COMPILER=clang++-14")
    endif()
    # Everything is instrumented for coverage and the sanitizers; the fuzz executables add libFuzzer's main.
    add_compile_options(-fsanitize=fuzzer-no-link,address,undefined -fno-omit-frame-pointer
                        -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
elseif(ZEQ_SANITIZE)
    add_compile_options(-fsanitize=address,undefined -fno-omit-frame-pointer -fno-sanitize-recover=undefined)
    add_link_options(-fsanitize=address,undefined)
endif()
find_program(CCACHE_PROGRAM ccache)
if(CCACHE_PROGRAM)
    set(CMAKE_CXX_COMPILER_LAUNCHER ${CCACHE_PROGRAM})
endif()

# Allocations that Qt Quick's image cache, fontconfig and PulseAudio keep until exit are known and not ours; the
# sanitizer build reports every other leak. Full stacks on malloc (slower) so that the suppressions can match.
set(ZEQ_LSAN_SUPPRESSIONS ${CMAKE_CURRENT_LIST_DIR}/lsan.supp)

# AddressSanitizer's options for every test.
set(ZEQ_ASAN_OPTIONS "detect_leaks=1:fast_unwind_on_malloc=0")

# Test helper: a Qt Test executable registered with CTest, run offscreen with private HOME and data folders.
function(zeq_add_test name)
    cmake_parse_arguments(T "" "" "SOURCES;LIBS" ${ARGN})
    add_executable(${name} ${T_SOURCES})
    target_link_libraries(${name} PRIVATE zeq_options Qt6::Test ${T_LIBS})
    add_test(NAME ${name} COMMAND ${name})
    zeq_loads_feature_plugins(${name})
    set(tmp ${CMAKE_BINARY_DIR}/test-home/${name})
    file(MAKE_DIRECTORY ${tmp})
    set_tests_properties(${name} PROPERTIES
        TIMEOUT 300
        ENVIRONMENT "QT_QPA_PLATFORM=offscreen;HOME=${tmp};XDG_RUNTIME_DIR=${tmp};XDG_CONFIG_HOME=${tmp}/config;XDG_CACHE_HOME=${tmp}/cache;XDG_DATA_HOME=${tmp}/data;ZEQ_DATA_DIR=${tmp}/zeqdata;ZEQ_SHARED_DIR=${ZEQ_SHARED_DIR};ASAN_OPTIONS=${ZEQ_ASAN_OPTIONS};LSAN_OPTIONS=suppressions=${ZEQ_LSAN_SUPPRESSIONS}:print_suppressions=0;QTWEBENGINE_DISABLE_SANDBOX=1")
endfunction()

# Where the shared test data lies (the folder beside the project); tests skip what needs it when absent.
get_filename_component(ZEQ_SHARED_DIR ${CMAKE_SOURCE_DIR}/../shared ABSOLUTE)

# A test whose process loads the web engine: the engine's own code frees some of its objects through a
# type of another size when a page closes, which AddressSanitizer reports as a new-delete mismatch.
# That one check is off for these tests only (the later ASAN_OPTIONS entry wins).
function(zeq_test_loads_web_engine name)
    set_property(TEST ${name} APPEND PROPERTY ENVIRONMENT
        "ASAN_OPTIONS=new_delete_type_mismatch=0:${ZEQ_ASAN_OPTIONS}")
endfunction()
