# Language level, warnings, sanitizers, and the tools that keep the build quick.

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG")

# Records are aggregates whose initialisers name only the members that matter.
add_compile_options(-Wall -Wextra -Wno-missing-field-initializers -fno-semantic-interposition -pipe)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 raises these falsely inside std::string, std::optional and std::vector when it optimises.
    add_compile_options(-Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
                        -Wno-stringop-overread -Wno-free-nonheap-object)
endif()
if(SORRELWICK_WERROR)
    add_compile_options(-Werror)
endif()

if(SORRELWICK_SANITIZERS)
    add_compile_options(-fsanitize=${SORRELWICK_SANITIZERS} -fno-sanitize-recover=all -fno-omit-frame-pointer -g1)
    add_compile_definitions(_GLIBCXX_ASSERTIONS)
    add_link_options(-fsanitize=${SORRELWICK_SANITIZERS})
endif()

set(AFL_PATH /usr/lib/afl CACHE PATH "Where afl++ keeps its runtime")
if(SORRELWICK_FUZZ AND NOT CMAKE_CXX_COMPILER MATCHES "afl-")
    # Without afl++'s compiler, g++ marks every branch and tests/fuzz/support/Coverage.cpp feeds the marks to afl-fuzz.
    add_compile_options(-fsanitize-coverage=trace-pc)
endif()

find_program(CCACHE ccache)
if(CCACHE)
    set(CMAKE_CXX_COMPILER_LAUNCHER
        env CCACHE_BASEDIR=${PROJECT_SOURCE_DIR} CCACHE_NOHASHDIR=1
        CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
    add_compile_options(-fpch-preprocess)
endif()

find_program(MOLD mold)
if(MOLD)
    add_link_options(-fuse-ld=mold)
endif()
