# Precompiled framework headers. Every source of ours that sees the framework parses
# its headers first, and that parse was about half of each file's compile time; a
# target that opts in parses them once. The editor, the test binaries and the reader
# checks use it; the shared code does not, since it also compiles the framework's
# module sources, which must keep their own settings and include order.
#
# VURU_PRECOMPILED_HEADERS=OFF builds every file on its own, which is also how to check
# that each file includes what it uses (the TSan tree builds that way).
option(VURU_PRECOMPILED_HEADERS "Precompile the framework's headers for our targets" ON)

set(vuru_framework_pch_headers
    <juce_audio_processors/juce_audio_processors.h>
    <juce_audio_formats/juce_audio_formats.h>)

# vuru_precompile_framework_headers(<target> [extra headers...])
function(vuru_precompile_framework_headers target)
    if(NOT VURU_PRECOMPILED_HEADERS)
        return()
    endif()

    target_precompile_headers(${target} PRIVATE ${vuru_framework_pch_headers} ${ARGN})

    # The framework's headers are system headers for our warning set: the header is
    # precompiled with the same -isystem, so its templates stay the framework's.
    target_compile_options(${target} PRIVATE "-isystem${JUCE_MODULES_DIR}")
endfunction()

# Test binaries share the first one's header (their compile settings are the same
# apart from a few definitions the headers never read).
function(vuru_precompile_test_headers target)
    if(NOT VURU_PRECOMPILED_HEADERS)
        return()
    endif()

    get_property(first GLOBAL PROPERTY vuru_first_pch_test_target)

    if(first)
        target_precompile_headers(${target} REUSE_FROM ${first})
        target_compile_options(${target} PRIVATE "-isystem${JUCE_MODULES_DIR}")
    else()
        vuru_precompile_framework_headers(${target} <gtest/gtest.h>)
        set_property(GLOBAL PROPERTY vuru_first_pch_test_target ${target})
    endif()
endfunction()
