# The defaults of the cache's flags for each build type, read while CMake makes its cache. Anything given on the
# command line or changed in the cache stays as it was given.
set(CMAKE_CXX_FLAGS_RELEASE_INIT "-O2 -DNDEBUG")
