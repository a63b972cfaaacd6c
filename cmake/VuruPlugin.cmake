# The plug-in: one shared-code library (our sources plus the JUCE modules, compiled
# once) that the VST3, the standalone app, the tests and the benchmarks all link.

set(vuru_formats VST3)
if(VURU_BUILD_STANDALONE)
    list(APPEND vuru_formats Standalone)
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
    EDITOR_WANTS_KEYBOARD_FOCUS TRUE
    VST3_CATEGORIES Instrument Drum
    COPY_PLUGIN_AFTER_BUILD FALSE
    FORMATS ${vuru_formats})

# Each subsystem folder adds its own sources to the shared code.
foreach(subsystem common plugin wav theme editor)
    if(EXISTS "${CMAKE_SOURCE_DIR}/${subsystem}/CMakeLists.txt")
        add_subdirectory("${CMAKE_SOURCE_DIR}/${subsystem}" "${CMAKE_BINARY_DIR}/${subsystem}")
    endif()
endforeach()

target_include_directories(OmbrelVuru PUBLIC "${CMAKE_SOURCE_DIR}")

target_compile_definitions(OmbrelVuru
    PUBLIC
        JUCE_USE_FLAC=0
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

# The editor sits on top of everything; only createEditor names it.
target_link_libraries(OmbrelVuru PRIVATE vuru_editor)

if(TARGET vuru_windows_libs)
    target_link_libraries(OmbrelVuru PRIVATE vuru_windows_libs)
endif()

# Consumers of the shared code (tests, benchmarks) see the module headers this way,
# as JUCE's own format wrappers do.
add_library(vuru_shared INTERFACE)
target_include_directories(vuru_shared INTERFACE $<TARGET_PROPERTY:OmbrelVuru,INCLUDE_DIRECTORIES>)
target_link_libraries(vuru_shared INTERFACE OmbrelVuru)

# Under AddressSanitizer the plug-in library cannot be linked with --no-undefined (the
# sanitizer runtime lives in the executable that loads it). Such builds are for the
# tests and the fuzz targets; the bundle and the app are built on request only.
if(VURU_SANITIZE STREQUAL "fuzz" OR VURU_SANITIZE STREQUAL "address")
    set_target_properties(OmbrelVuru_VST3 OmbrelVuru_Standalone PROPERTIES EXCLUDE_FROM_ALL TRUE)
endif()
