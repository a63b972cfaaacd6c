cmake_minimum_required(VERSION 3.22)
# Checks that the source folders include each other in one direction only:
#   engine  -> nothing of ours
#   common  -> the framework only
#   presets -> engine
#   wav     -> common, and the engine's sample type
#   theme   -> common
#   plugin  -> engine, common, presets, wav (and the editor from createEditor alone)
#   editor  -> anything below it
# Run as: cmake -DROOT=<source folder> -P CheckIncludeDirections.cmake

set(allowed_engine "engine")
set(allowed_common "common")
set(allowed_presets "presets;engine")
set(allowed_wav "wav;common")
set(allowed_theme "theme;common")
set(allowed_plugin "plugin;engine;common;presets;wav")
set(allowed_editor "editor;plugin;engine;common;presets;wav;theme")

# Single files a folder may reach outside its own rule.
set(extra_wav "engine/WaveSample.h")
set(extra_plugin_CreateEditor.cpp "editor/EditorFactory.h")

set(problems "")
set(checked 0)

foreach(folder engine common presets wav theme plugin editor)
    file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")

    foreach(source IN LISTS sources)
        get_filename_component(name "${source}" NAME)
        file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")

        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
            math(EXPR checked "${checked} + 1")

            if(NOT included MATCHES "/")
                continue() # a file of the same folder
            endif()

            string(REGEX REPLACE "/.*$" "" target "${included}")

            if(target IN_LIST allowed_${folder})
                continue()
            endif()

            if(included IN_LIST extra_${folder} OR included IN_LIST extra_${folder}_${name})
                continue()
            endif()

            file(RELATIVE_PATH shown "${ROOT}" "${source}")
            list(APPEND problems "${shown} includes ${included}")
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()

message(STATUS "include directions: ${checked} includes checked, all in the layer order")
