# Installs the build in BUILD under PREFIX, as a package would, and checks what the desktop gets: a program, a menu
# entry that validates and tries that program before it offers it, and a scalable icon.
# cmake -DBUILD=... -DPREFIX=... -P CheckInstall.cmake
file(REMOVE_RECURSE ${PREFIX})
execute_process(COMMAND ${CMAKE_COMMAND} --install ${BUILD} --prefix ${PREFIX} OUTPUT_QUIET RESULT_VARIABLE failed)
if(failed)
    message(FATAL_ERROR "cmake --install failed")
endif()

set(entry ${PREFIX}/share/applications/sorrelwick.desktop)
execute_process(COMMAND desktop-file-validate ${entry} RESULT_VARIABLE invalid)
if(invalid)
    message(FATAL_ERROR "${entry} is not a valid desktop entry")
endif()

file(STRINGS ${entry} lines REGEX "^(TryExec|Exec)=")
foreach(line IN LISTS lines)
    string(REGEX REPLACE "^[A-Za-z]+=([^ ]+).*" "\\1" program "${line}")
    if(NOT EXISTS ${PREFIX}/bin/${program})
        message(FATAL_ERROR "${line} names no installed program")
    endif()
endforeach()
if(NOT lines MATCHES "TryExec=")
    message(FATAL_ERROR "The desktop entry has no TryExec")
endif()

if(NOT EXISTS ${PREFIX}/share/icons/hicolor/scalable/apps/sorrelwick.svg)
    message(FATAL_ERROR "The scalable icon is missing")
endif()
