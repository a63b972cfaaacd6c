# Sourced by the build scripts: how ccache may reuse our objects.
# - Paths relative to the checkout, so worktrees and clones share one cache.
# - juce_core.cpp expands __DATE__ and __TIME__ (Time::getCompilationDate, which we
#   don't use): without time_macros, ccache never reuses its two big objects.
# - Our targets compile against a precompiled header (cmake/VuruPrecompiledHeaders.cmake);
#   ccache reuses such objects only with pch_defines, and the header, built moments
#   before the files that use it, would otherwise count as too new to trust.
export CCACHE_BASEDIR="${CCACHE_BASEDIR:-$PWD}"
export CCACHE_SLOPPINESS="${CCACHE_SLOPPINESS:+$CCACHE_SLOPPINESS,}pch_defines,time_macros,include_file_mtime,include_file_ctime"
