# Windows x64 builds with MinGW-w64 (cross-compiled on Linux, see
# cmake/mingw-w64-x86_64.cmake and scripts/build-windows.sh).
#
# Debian's JUCE leaves out its bundled image and compression libraries, so
# juce_graphics and juce_core need Windows builds of libpng, libjpeg and zlib:
# zlib comes from Debian's libz-mingw-w64-dev, libpng and libjpeg-turbo are
# built as static libraries into VURU_WINDOWS_DEPS by the build script.

set(VURU_WINDOWS_DEPS "" CACHE PATH "Prefix holding static Windows builds of libpng and libjpeg")

if(NOT VURU_WINDOWS_DEPS)
    message(FATAL_ERROR "Set VURU_WINDOWS_DEPS to the prefix of the Windows image libraries "
                        "(scripts/build-windows.sh builds them)")
endif()

find_path(VURU_PNG_INCLUDE_DIR png.h PATHS "${VURU_WINDOWS_DEPS}/include"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_path(VURU_JPEG_INCLUDE_DIR jpeglib.h PATHS "${VURU_WINDOWS_DEPS}/include"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(VURU_PNG_LIBRARY NAMES libpng16.a libpng.a PATHS "${VURU_WINDOWS_DEPS}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(VURU_JPEG_LIBRARY NAMES libjpeg.a PATHS "${VURU_WINDOWS_DEPS}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(VURU_ZLIB_LIBRARY NAMES libz.a REQUIRED)

# What every target compiling the JUCE modules links: the wrapper folder comes
# before the libraries' headers so that its jpeglib.h is found first.
add_library(vuru_windows_libs INTERFACE)
target_include_directories(vuru_windows_libs SYSTEM INTERFACE
    "${CMAKE_SOURCE_DIR}/cmake/mingw"
    "${VURU_PNG_INCLUDE_DIR}"
    "${VURU_JPEG_INCLUDE_DIR}")
target_link_libraries(vuru_windows_libs INTERFACE
    "${VURU_PNG_LIBRARY}" "${VURU_JPEG_LIBRARY}" "${VURU_ZLIB_LIBRARY}")

# kissfft's real transform for the editor's spectrum and analyser, built static
# from Debian's source package by the build script (float samples).
find_path(VURU_KISSFFT_INCLUDE_DIR kiss_fftr.h PATHS "${VURU_WINDOWS_DEPS}/include/kissfft"
          NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
find_library(VURU_KISSFFT_LIBRARY NAMES libkissfft-float.a PATHS "${VURU_WINDOWS_DEPS}/lib"
             NO_DEFAULT_PATH NO_CMAKE_FIND_ROOT_PATH REQUIRED)
add_library(vuru_kissfft INTERFACE)
target_include_directories(vuru_kissfft SYSTEM INTERFACE "${VURU_KISSFFT_INCLUDE_DIR}")
target_compile_definitions(vuru_kissfft INTERFACE kiss_fft_scalar=float)
target_link_libraries(vuru_kissfft INTERFACE "${VURU_KISSFFT_LIBRARY}")

# The plug-in DLL and the host carry their C and C++ runtimes and winpthreads
# inside: they import only Windows system DLLs.
add_link_options(-static -static-libgcc -static-libstdc++)

# Release builds carry no debug information; their symbol tables only double the size.
add_link_options($<$<CONFIG:Release>:-s>)
