# The libraries we stand on, and the precompiled headers made of them.

find_package(Threads REQUIRED)
find_package(fmt REQUIRED)
find_package(ICU REQUIRED COMPONENTS uc i18n)
find_package(nlohmann_json REQUIRED)
find_package(OpenSSL REQUIRED COMPONENTS Crypto)
find_package(Qt6 REQUIRED COMPONENTS Widgets Svg DBus)
if(SORRELWICK_TESTS OR SORRELWICK_BENCH)
    # The tests and the window's benchmark drive the widgets through it.
    find_package(Qt6 REQUIRED COMPONENTS Test)
endif()
find_package(PkgConfig REQUIRED)
pkg_check_modules(plist REQUIRED IMPORTED_TARGET libplist-2.0)
pkg_check_modules(xcb REQUIRED IMPORTED_TARGET xcb xcb-res)

link_libraries(fmt::fmt Threads::Threads)
add_compile_definitions(QT_NO_KEYWORDS)

set(STANDARD_HEADERS
    <algorithm> <array> <atomic> <chrono> <cmath> <coroutine> <cstdint> <expected> <functional> <map> <memory> <mutex>
    <optional> <ranges> <set> <span> <stop_token> <string> <string_view> <thread> <unordered_map> <unordered_set>
    <utility> <variant> <vector> <fmt/format.h>)

# Declares a set of precompiled headers that any number of targets can share.
function(add_precompiled_headers name)
    cmake_parse_arguments(PARSE_ARGV 1 arg "" "" "HEADERS;LIBRARIES")
    file(CONFIGURE OUTPUT ${PROJECT_BINARY_DIR}/empty.cpp CONTENT "")
    add_library(precompiled_${name} OBJECT ${PROJECT_BINARY_DIR}/empty.cpp)
    target_link_libraries(precompiled_${name} PUBLIC ${arg_LIBRARIES})
    target_precompile_headers(precompiled_${name} PRIVATE ${STANDARD_HEADERS} ${arg_HEADERS})
    target_compile_options(precompiled_${name} PRIVATE -fPIC)
    set_target_properties(precompiled_${name} PROPERTIES EXCLUDE_FROM_ALL ON LIBRARIES "${arg_LIBRARIES}")
endfunction()

function(use_precompiled_headers target name)
    get_target_property(libraries precompiled_${name} LIBRARIES)
    target_link_libraries(${target} PRIVATE ${libraries})
    target_precompile_headers(${target} REUSE_FROM precompiled_${name})
    # Executables would get -fPIE, and the headers only serve code compiled with the same flags.
    target_compile_options(${target} PRIVATE -fPIC)
endfunction()

# The models' headers take longer to compile than most files that include them, so above them each target
# precompiles its own set.
set(VIEW_HEADERS app/model/AppModel.h app/components/Components.h)
function(precompile_own_headers target)
    list(TRANSFORM ARGN REPLACE "^.+$" "<\\0>" OUTPUT_VARIABLE headers)
    target_precompile_headers(${target} PRIVATE ${STANDARD_HEADERS} ${headers})
endfunction()

add_precompiled_headers(standard LIBRARIES fmt::fmt)
add_precompiled_headers(qt HEADERS <QApplication> <QPainter> <QWidget> <QMouseEvent> LIBRARIES Qt6::Widgets)
