#!/usr/bin/env bash
# Cross-builds the Windows x64 VST3 and the Windows build of vuru-host into
# ./build-win, from the same sources and CMake project as the Linux build.
#
#   build-win/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3
#   build-win/bin/vuru-host.exe
#   build-win/bin/vuru-kick.exe
#
# It installs the MinGW-w64 toolchain and Wine with apt, and builds static Windows
# libpng and libjpeg-turbo (and kissfft, for the editor's spectrum) from Debian's source
# packages into build-win/deps (once; delete that folder to rebuild them). Extra
# arguments go to `cmake --build`.
set -euo pipefail
cd "$(dirname "$0")/.."

source scripts/ccache-settings.sh
jobs="${VURU_JOBS:-$(nproc)}"
root="$PWD"
out="$root/build-win"
deps="$out/deps"
toolchain="$root/cmake/mingw-w64-x86_64.cmake"

started=$SECONDS
phase() { echo "[build-windows] $1 ($((SECONDS - started)) s)"; }

scripts/install-deps.sh --windows

# --- libpng and libjpeg-turbo: Debian's sources, built as static MinGW libraries ---
build_image_libraries() {
    local apt="$deps/apt" src="$deps/src" prefix="$deps/install"
    if [ -z "${build_image_libraries_keep:-}" ]; then
        rm -rf "$apt" "$src" "$deps/build" "$prefix"
        rm -f "$deps/kissfft-version"
    fi
    mkdir -p "$apt/lists/partial" "$apt/cache/archives/partial" "$apt/sources.list.d" "$src"

    # A private apt set-up with source entries for the machine's own Debian
    # archives, so the system's apt configuration stays untouched.
    : >"$apt/sources.list"
    if [ -f /etc/apt/sources.list ]; then
        sed -n 's/^deb \(.*\)/deb-src \1/p' /etc/apt/sources.list >>"$apt/sources.list"
    fi
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] && sed 's/^Types:.*/Types: deb-src/' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done
    for f in /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] && sed -n 's/^deb \(.*\)/deb-src \1/p' "$f" >"$apt/sources.list.d/$(basename "$f")"
    done

    local apt_options=(
        -o "Dir::Etc::SourceList=$apt/sources.list"
        -o "Dir::Etc::SourceParts=$apt/sources.list.d"
        -o "Dir::State::Lists=$apt/lists"
        -o "Dir::Cache=$apt/cache"
        -o "APT::Sandbox::User=root"
        -qq)
    apt-get "${apt_options[@]}" update

    # The newest version first; an archive that lists a source it does not serve
    # falls back to the next one.
    fetch_source() {
        local version
        for version in $(apt-cache "${apt_options[@]}" showsrc "$1" | sed -n 's/^Version: //p' | sort -rV); do
            mkdir -p "$src/$1"
            if (cd "$src/$1" && apt-get "${apt_options[@]}" source "$1=$version" >/dev/null 2>&1); then
                echo "$1 $version" >>"$deps/versions.new"
                return 0
            fi
            echo "source package $1 $version could not be fetched, trying an older one" >&2
            rm -rf "${src:?}/$1"
        done
        echo "no source package of $1 could be fetched" >&2
        return 1
    }
    rm -f "$deps/versions.new"
    if [ "${1:-}" = kissfft ]; then
        fetch_source kissfft
        build_kissfft
        return
    fi
    fetch_source libpng1.6
    fetch_source libjpeg-turbo

    local png jpeg
    png=$(find "$src/libpng1.6" -mindepth 1 -maxdepth 1 -type d | head -n1)
    jpeg=$(find "$src/libjpeg-turbo" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -n "$png" ] && [ -n "$jpeg" ] || { echo "apt-get source gave no libpng or libjpeg-turbo" >&2; exit 1; }

    local common=(
        -DCMAKE_TOOLCHAIN_FILE="$toolchain"
        -DCMAKE_BUILD_TYPE=Release
        -DCMAKE_C_COMPILER_LAUNCHER=ccache
        -DCMAKE_INSTALL_PREFIX="$prefix")

    cmake -S "$jpeg" -B "$deps/build/jpeg" "${common[@]}" \
        -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_SIMD=OFF -DWITH_TURBOJPEG=OFF >/dev/null
    cmake --build "$deps/build/jpeg" -j"$jobs" --target install >/dev/null
    # JUCE reads libjpeg's internal declarations too; Debian's -dev package ships them.
    cp "$jpeg/jpegint.h" "$prefix/include/"

    cmake -S "$png" -B "$deps/build/png" "${common[@]}" \
        -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF -DPNG_FRAMEWORK=OFF >/dev/null
    cmake --build "$deps/build/png" -j"$jobs" --target install >/dev/null

    paste -sd ';' "$deps/versions.new" >"$deps/versions"
    rm "$deps/versions.new"
}

# kissfft's real transform, static, float samples (as Debian's libkissfft-float). Its
# project sets the install folders only for UNIX targets: without them it would install
# its headers to /kissfft.
build_kissfft() {
    local kiss prefix="$deps/install"
    kiss=$(find "$src/kissfft" -mindepth 1 -maxdepth 1 -type d | head -n1)
    [ -n "$kiss" ] || { echo "apt-get source gave no kissfft" >&2; exit 1; }
    cmake -S "$kiss" -B "$deps/build/kissfft" \
        -DCMAKE_TOOLCHAIN_FILE="$toolchain" -DCMAKE_BUILD_TYPE=Release -DCMAKE_C_COMPILER_LAUNCHER=ccache \
        -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_INSTALL_INCLUDEDIR=include -DCMAKE_INSTALL_LIBDIR=lib \
        -DKISSFFT_DATATYPE=float -DKISSFFT_STATIC=ON -DKISSFFT_TEST=OFF \
        -DKISSFFT_TOOLS=OFF -DKISSFFT_PKGCONFIG=OFF -DKISSFFT_OPENMP=OFF >/dev/null
    cmake --build "$deps/build/kissfft" -j"$jobs" --target install >/dev/null
    paste -sd ';' "$deps/versions.new" >"$deps/kissfft-version"
    rm "$deps/versions.new"
}

if [ ! -f "$deps/versions" ]; then
    phase "building libpng and libjpeg-turbo for Windows"
    build_image_libraries
fi
phase "image libraries: $(cat "$deps/versions")"

if [ ! -f "$deps/kissfft-version" ]; then
    phase "building kissfft for Windows"
    # Keeps the image libraries: only kissfft's source and build are added.
    (build_image_libraries_keep=1 build_image_libraries kissfft)
fi
phase "kissfft: $(cat "$deps/kissfft-version")"

# --- The plug-in and the host ---
cmake -S . -B "$out" \
    -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
    -DCMAKE_BUILD_TYPE=Release \
    -DVURU_WINDOWS_DEPS="$deps/install" \
    -DVURU_BUILD_STANDALONE=OFF \
    -DVURU_BUILD_TESTS=OFF \
    -DVURU_BUILD_BENCHMARKS=OFF \
    -DVURU_BUILD_HOST=ON >/dev/null

phase "building the VST3, vuru-host.exe and vuru-kick.exe"
cmake --build "$out" -j"$jobs" --target OmbrelVuru_VST3 vuru_host vuru_kick "$@"

dll="$out/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3/Contents/x86_64-win/Ombrel Vuru.vst3"
[ -f "$dll" ] || { echo "no plug-in DLL at $dll" >&2; exit 1; }
phase "done"
echo "Windows VST3: $out/OmbrelVuru_artefacts/Release/VST3/Ombrel Vuru.vst3 ($(stat -c %s "$dll") bytes)"
echo "Windows host: $out/bin/vuru-host.exe"
