# add_folder(<path> [QT] [USES <folder>...] [INTERFACES <folder>...] [LIBRARIES <library>...]
#            [PRECOMPILE <header>...])
#
# Makes the sources under <path> a library named after it: core/scan becomes core_scan. Each folder is reached
# through an include root of its own that holds nothing but a link to it, so including a folder that is not among
# USES (or what those use) does not compile. INTERFACES gives a folder's headers without linking its code.
function(add_folder path)
    cmake_parse_arguments(PARSE_ARGV 1 arg "QT" "" "USES;INTERFACES;LIBRARIES;PRECOMPILE")
    string(REPLACE "/" "_" target ${path})
    list(TRANSFORM arg_USES REPLACE "/" "_")
    list(TRANSFORM arg_INTERFACES REPLACE "/" "_")
    list(TRANSFORM arg_INTERFACES PREPEND ${PROJECT_BINARY_DIR}/include/)

    set(root ${PROJECT_BINARY_DIR}/include/${target})
    cmake_path(GET path PARENT_PATH layer)
    file(MAKE_DIRECTORY ${root}/${layer})
    file(CREATE_LINK ${PROJECT_SOURCE_DIR}/${path} ${root}/${path} SYMBOLIC)

    file(GLOB_RECURSE sources CONFIGURE_DEPENDS ${PROJECT_SOURCE_DIR}/${path}/*.cpp)
    add_library(${target} STATIC ${sources})
    target_include_directories(${target} PUBLIC ${root} ${arg_INTERFACES})
    target_link_libraries(${target} PUBLIC ${arg_USES} PRIVATE ${arg_LIBRARIES})
    if(arg_PRECOMPILE)
        precompile_own_headers(${target} ${arg_PRECOMPILE})
    elseif(arg_QT)
        use_precompiled_headers(${target} qt)
    else()
        use_precompiled_headers(${target} standard)
    endif()
    set_target_properties(${target} PROPERTIES USES_QT ${arg_QT} PRECOMPILE "${arg_PRECOMPILE}")
    set_property(GLOBAL APPEND PROPERTY FOLDERS ${path})

    if(EXISTS ${PROJECT_SOURCE_DIR}/${path}/CMakeLists.txt)
        add_subdirectory(${path})
    endif()
endfunction()
