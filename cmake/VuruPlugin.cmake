# The plug-in: one shared-code library (our sources plus the JUCE modules, compiled
# once) that the VST3, the standalone app, the tests and the benchmarks all link.

# LV2 for Linux hosts. Not in the Windows build, nor in the sanitizer builds, which
# never build the plug-in bundles.
if(CMAKE_SYSTEM_NAME STREQUAL "Linux" AND VURU_SANITIZE STREQUAL "")
    set(vuru_lv2_default ON)
else()
    set(vuru_lv2_default OFF)
endif()
option(VURU_BUILD_LV2 "Build the LV2 plug-in beside the VST3 (Linux)" ${vuru_lv2_default})

# The LV2 URI names the plug-in in every LV2 host's sessions and presets: it never
# changes once released. JUCE warns about URIs that are not web addresses; a URN is as
# valid an LV2 URI and points at no web site we would have to keep.
set(vuru_lv2_uri "urn:ombrel:vuru")

set(vuru_formats VST3)
if(VURU_BUILD_STANDALONE)
    list(APPEND vuru_formats Standalone)
endif()
if(VURU_BUILD_LV2)
    list(APPEND vuru_formats LV2)
endif()

juce_add_plugin(OmbrelVuru
    PRODUCT_NAME "Ombrel Vuru"
    COMPANY_NAME "Ombrel Audio"
    VERSION 0.4.16
    PLUGIN_MANUFACTURER_CODE Qvrb
    PLUGIN_CODE Wmx4
    IS_SYNTH TRUE
    NEEDS_MIDI_INPUT TRUE
    NEEDS_MIDI_OUTPUT FALSE
    IS_MIDI_EFFECT FALSE
    EDITOR_WANTS_KEYBOARD_FOCUS FALSE
    VST3_CATEGORIES Instrument Drum
    LV2URI ${vuru_lv2_uri}
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS ${vuru_formats})

# Debian's JUCE defines a missing LV2 URI as the plug-in's name in a header that its LV2
# wrapper reads before the generated JuceLV2Defines.h, so the wrapper would never see
# ours: the wrapper target gets it on the command line.
if(TARGET OmbrelVuru_LV2)
    target_compile_definitions(OmbrelVuru_LV2 PRIVATE JucePlugin_LV2URI="${vuru_lv2_uri}")

    # After the framework's helper has written the description (its step was added
    # first, so it runs first): scale points in the parameters' own units, and no
    # preset for the one program, which sets nothing.
    find_package(Python3 REQUIRED COMPONENTS Interpreter)
    add_custom_command(TARGET OmbrelVuru_LV2 POST_BUILD
        COMMAND Python3::Interpreter "${CMAKE_SOURCE_DIR}/scripts/lv2-description.py" "$<TARGET_FILE_DIR:OmbrelVuru_LV2>"
        VERBATIM)
endif()

# Each subsystem folder adds its own sources to the shared code.
foreach(subsystem common plugin wav theme editor)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${subsystem}/CMakeLists.txt")
        add_subdirectory("${CMAKE_SOURCE_DIR}/${subsystem}" "${CMAKE_BINARY_DIR}/${subsystem}")
    endif()
endforeach()

target_include_directories(OmbrelVuru PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(OmbrelVuru
    PUBLIC
        $<$<BOOL:${WIN32}>:JUCE_USE_FLAC=0>
        JUCE_USE_OGGVORBIS=0
        JUCE_USE_MP3AUDIOFORMAT=0
        JUCE_USE_LAME_AUDIO_FORMAT=0
        JUCE_USE_WINDOWS_MEDIA_FORMAT=0
        JUCE_WEB_BROWSER=0
        JUCE_USE_CURL=0
        JUCE_VST3_CAN_REPLACE_VST2=0
        JUCE_VST3_EMULATE_MIDI_CC_WITH_PARAMETERS=1
        JUCE_DISPLAY_SPLASH_SCREEN=0
        JUCE_REPORT_APP_USAGE=0
        JUCE_MODAL_LOOPS_PERMITTED=1)

target_link_libraries(OmbrelVuru
    PRIVATE
        juce::juce_audio_utils
        juce::juce_dsp
    PUBLIC
        ombrel_engine
        ombrel_presets)

# FLAC samples are read through the framework's reader on Debian's libFLAC (Debian's
# framework carries no FLAC code of its own). The Windows build has no libFLAC: it
# reads WAV and AIFF, and refuses a FLAC file with its own message.
if(NOT WIN32)
    find_package(PkgConfig REQUIRED)
    pkg_check_modules(VURU_FLAC REQUIRED IMPORTED_TARGET flac)
    target_compile_definitions(OmbrelVuru PUBLIC JUCE_USE_FLAC=1 JUCE_INCLUDE_FLAC_CODE=0)
    target_link_libraries(OmbrelVuru PRIVATE PkgConfig::VURU_FLAC)
endif()

# The editor sits on top of everything; only createEditor names it.
target_link_libraries(OmbrelVuru PRIVATE vuru_editor)

vuru_precompile_framework_headers(vuru_editor)

if(TARGET vuru_windows_libs)
    target_link_libraries(OmbrelVuru PRIVATE vuru_windows_libs)
endif()

# Consumers of the shared code (tests, benchmarks) see the module headers this way,
# as JUCE's own format wrappers do.
add_library(vuru_shared INTERFACE)
target_include_directories(vuru_shared INTERFACE $<TARGET_PROPERTY:OmbrelVuru,INCLUDE_DIRECTORIES>)
target_link_libraries(vuru_shared INTERFACE OmbrelVuru)

# The host tests read the LV2 bundle's description when the build makes one.
if(TARGET OmbrelVuru_LV2)
    target_compile_definitions(vuru_shared INTERFACE
        VURU_LV2_BUNDLE="${CMAKE_BINARY_DIR}/OmbrelVuru_artefacts/$<CONFIG>/LV2/Ombrel Vuru.lv2")
endif()

# Under AddressSanitizer the plug-in library cannot be linked with --no-undefined (the
# sanitizer runtime lives in the executable that loads it). Such builds are for the
# tests and the fuzz targets; the bundle and the app are built on request only.
if(VURU_SANITIZE STREQUAL "fuzz" OR VURU_SANITIZE STREQUAL "address")
    set_target_properties(OmbrelVuru_VST3 OmbrelVuru_Standalone PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()

# Our own sources compile with the framework's recommended warning set; the framework's
# headers count as system headers there, so only our code is judged. CI builds with
# VURU_WARNINGS_AS_ERRORS (scripts/build.sh turns it on).

function(vuru_project_warning_flags out)
    get_target_property(warning_flags juce_recommended_warning_flags INTERFACE_COMPILE_OPTIONS)
    set(flags ${warning_flags} "-isystem${JUCE_MODULES_DIR}")

    if(VURU_WARNINGS_AS_ERRORS)
        list(APPEND flags -Werror)
    endif()

    set(${out} ${flags} PARENT_SCOPE)
endfunction()

# A target whose sources are all ours takes the set as a whole, so that its precompiled
# header is built with the same settings (a pedantic flag changes predefined macros) as
# the files that use it.
function(vuru_use_project_warnings target)
    vuru_project_warning_flags(flags)
    target_compile_options(${target} PRIVATE ${flags})
endfunction()

# The shared code also compiles the framework's module sources, which are not ours to
# judge: the set goes on our files one by one.
function(vuru_use_project_warnings_on_our_sources target)
    vuru_project_warning_flags(flags)
    get_target_property(sources ${target} SOURCES)
    get_target_property(source_dir ${target} SOURCE_DIR)

    foreach(source IN LISTS sources)
        if(NOT IS_ABSOLUTE "${source}")
            set(source "${source_dir}/${source}")
        endif()

        if(source MATCHES "^${CMAKE_SOURCE_DIR}/" AND source MATCHES "\\.cpp$")
            set_property(SOURCE "${source}" TARGET_DIRECTORY ${target} APPEND PROPERTY COMPILE_OPTIONS ${flags})
        endif()
    endforeach()
endfunction()
