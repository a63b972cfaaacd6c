cmake_minimum_required(VERSION 3.22)
# Checks that the source folders include each other in one direction only:
#   engine  -> nothing of ours
#   common  -> the framework only
#   presets -> engine
#   wav     -> common, and the engine's sample type
#   theme   -> common
#   plugin  -> engine, common, presets, wav (and the editor from createEditor alone)
#   editor  -> anything below it, and inside it by its sub-folders:
#     editor/ (the page table) -> nothing else of the editor
#     widgets  -> nothing else of the editor
#     panels   -> widgets, editor/
#     displays -> editor/
#     browsers -> widgets, editor/, and the desktop seam (window/DesktopServices.h)
#     window   -> every part of the editor
# Run as: cmake -DROOT=<source folder> -P CheckIncludeDirections.cmake

set(allowed_engine "engine")
set(allowed_common "common")
set(allowed_presets "presets;engine")
set(allowed_wav "wav;common")
set(allowed_theme "theme;common")
set(allowed_plugin "plugin;engine;common;presets;wav")
set(allowed_editor "editor;plugin;engine;common;presets;wav;theme")

# The editor's parts ("root" is a file directly in editor/).
set(allowed_editor_root "root")
set(allowed_editor_widgets "widgets")
set(allowed_editor_panels "panels;widgets;root")
set(allowed_editor_displays "displays;root")
set(allowed_editor_browsers "browsers;widgets;root")
set(allowed_editor_window "window;panels;displays;browsers;widgets;root")
set(extra_editor_browsers "editor/window/DesktopServices.h")

# Single files a folder may reach outside its own rule.
set(extra_wav "engine/WaveSample.h")
set(extra_plugin_CreateEditor.cpp "editor/window/EditorFactory.h")

set(problems "")
set(checked 0)

foreach(folder engine common presets wav theme plugin editor)
    file(GLOB_RECURSE sources "${ROOT}/${folder}/*.h" "${ROOT}/${folder}/*.cpp")

    foreach(source IN LISTS sources)
        get_filename_component(name "${source}" NAME)
        file(RELATIVE_PATH relative "${ROOT}/${folder}" "${source}")
        set(part "root")

        if(relative MATCHES "/")
            string(REGEX REPLACE "/.*$" "" part "${relative}")
        endif()

        file(STRINGS "${source}" lines REGEX "^[ \t]*#[ \t]*include[ \t]*\"")

        foreach(line IN LISTS lines)
            string(REGEX REPLACE "^[ \t]*#[ \t]*include[ \t]*\"([^\"]+)\".*$" "\\1" included "${line}")
            math(EXPR checked "${checked} + 1")

            if(NOT included MATCHES "/")
                continue() # a file of the same folder
            endif()

            string(REGEX REPLACE "/.*$" "" target "${included}")

            if(NOT target IN_LIST allowed_${folder})
                if(included IN_LIST extra_${folder} OR included IN_LIST extra_${folder}_${name})
                    continue()
                endif()

                file(RELATIVE_PATH shown "${ROOT}" "${source}")
                list(APPEND problems "${shown} includes ${included}")
            endif()

            # Inside the editor, its parts include each other in one direction too.
            if(folder STREQUAL "editor" AND target STREQUAL "editor")
                string(REGEX REPLACE "^editor/" "" inside "${included}")
                set(included_part "root")

                if(inside MATCHES "/")
                    string(REGEX REPLACE "/.*$" "" included_part "${inside}")
                endif()

                if(NOT included_part IN_LIST allowed_editor_${part} AND NOT included IN_LIST extra_editor_${part})
                    file(RELATIVE_PATH shown "${ROOT}" "${source}")
                    list(APPEND problems "${shown} includes ${included}")
                endif()
            endif()
        endforeach()
    endforeach()
endforeach()

if(problems)
    list(JOIN problems "\n  " text)
    message(FATAL_ERROR "Includes against the layer order:\n  ${text}")
endif()

message(STATUS "include directions: ${checked} includes checked, all in the layer order")
