# Language level, warnings, hardening, sanitizers, and the tools that keep the build quick.

set(CMAKE_CXX_STANDARD 23)
set(CMAKE_CXX_STANDARD_REQUIRED ON)
set(CMAKE_CXX_EXTENSIONS OFF)
set(CMAKE_POSITION_INDEPENDENT_CODE ON)
set(CMAKE_EXPORT_COMPILE_COMMANDS ON)
# Files past 2 GiB, sizes past 4 GiB and dates past 2038 on 32-bit systems too.
add_compile_definitions(_FILE_OFFSET_BITS=64 _TIME_BITS=64)

if(NOT CMAKE_BUILD_TYPE)
    set(CMAKE_BUILD_TYPE Release CACHE STRING "Build type" FORCE)
endif()
# A build folder made before cmake/FlagDefaults.cmake holds CMake's own default, which is -O3.
if(NOT DEFINED CACHE{SORRELWICK_FLAG_DEFAULTS})
    if(CMAKE_CXX_FLAGS_RELEASE STREQUAL "-O3 -DNDEBUG")
        set(CMAKE_CXX_FLAGS_RELEASE "-O2 -DNDEBUG" CACHE STRING "Flags used by the CXX compiler during RELEASE builds."
            FORCE)
    endif()
    set(SORRELWICK_FLAG_DEFAULTS ON CACHE INTERNAL "The release flags' default is the project's")
endif()

# The project's defaults come first, so that a packager's CXXFLAGS and LDFLAGS, which CMake keeps in CMAKE_CXX_FLAGS
# and the linker flags, come after them and win. Records are aggregates whose initialisers name only the members
# that matter.
set(compile_defaults -Wall -Wextra -Wno-missing-field-initializers -fno-semantic-interposition -pipe)
set(link_defaults)
if(CMAKE_CXX_COMPILER_ID STREQUAL GNU AND CMAKE_CXX_COMPILER_VERSION VERSION_LESS 13)
    # g++ 12 raises these falsely inside std::string, std::optional and std::vector when it optimises.
    list(APPEND compile_defaults -Wno-restrict -Wno-maybe-uninitialized -Wno-array-bounds -Wno-stringop-overflow
         -Wno-stringop-overread -Wno-free-nonheap-object)
endif()
if(NOT SORRELWICK_SANITIZERS)
    # Hardened as Debian hardens its packages.
    list(APPEND compile_defaults -fstack-protector-strong -fstack-clash-protection)
    if(CMAKE_SYSTEM_PROCESSOR MATCHES "^(x86_64|AMD64|i[3-6]86)$")
        list(APPEND compile_defaults -fcf-protection)
    endif()
    list(APPEND link_defaults -Wl,-z,relro,-z,now)
    # A second definition is an error under -Werror, and without optimisation the checks only warn.
    string(TOUPPER "${CMAKE_BUILD_TYPE}" build_type)
    set(optimising_flags "${CMAKE_CXX_FLAGS} ${CMAKE_CXX_FLAGS_${build_type}}")
    if(NOT optimising_flags MATCHES "_FORTIFY_SOURCE" AND optimising_flags MATCHES "(^| )-O([1-3sgz]|fast)?( |$)")
        list(APPEND compile_defaults -U_FORTIFY_SOURCE -D_FORTIFY_SOURCE=3)
    endif()
endif()
list(JOIN compile_defaults " " compile_defaults)
list(JOIN link_defaults " " link_defaults)
string(STRIP "${compile_defaults} ${CMAKE_CXX_FLAGS}" CMAKE_CXX_FLAGS)
foreach(kind IN ITEMS EXE SHARED MODULE)
    string(STRIP "${link_defaults} ${CMAKE_${kind}_LINKER_FLAGS}" CMAKE_${kind}_LINKER_FLAGS)
endforeach()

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

# Asked for by scripts/build; a package build gets neither unless it asks.
if(SORRELWICK_CCACHE)
    find_program(CCACHE ccache)
    if(CCACHE)
        # No base folder: a precompiled header names the headers it holds by their full paths, so one made in
        # another checkout would let them be included twice here.
        set(CMAKE_CXX_COMPILER_LAUNCHER
            env CCACHE_SLOPPINESS=pch_defines,time_macros,include_file_mtime,include_file_ctime ${CCACHE})
        add_compile_options(-fpch-preprocess)
    else()
        message(WARNING "SORRELWICK_CCACHE is on, but ccache isn't installed: compiling without it")
    endif()
endif()

if(SORRELWICK_MOLD)
    find_program(MOLD mold)
    if(MOLD)
        add_link_options(-fuse-ld=mold)
    else()
        message(WARNING "SORRELWICK_MOLD is on, but mold isn't installed: linking with the default linker")
    endif()
endif()
