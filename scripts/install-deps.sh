#!/usr/bin/env bash
# Installs everything the build and the tests need on Debian 12 (bookworm).
# With --test, also what the sanitizer, fuzz, DAW and LV2 checks need; with --windows, also
# what the Windows cross build and its Wine test need.
set -euo pipefail

packages=(
    build-essential g++ cmake pkg-config ccache git
    juce-modules-source
    libgtest-dev libgmock-dev libbenchmark-dev
    libkissfft-dev libflac-dev
    sox xvfb xauth serdi python3
    libxtst6 # scripts/readme-pictures.py presses buttons through the XTEST extension
)

for option in "$@"; do
    case "$option" in
        --test) packages+=(clang libclang-rt-14-dev ardour lilv-utils sordi lv2-dev) ;;
        --windows) packages+=(g++-mingw-w64-x86-64 libz-mingw-w64-dev wine wine64 dpkg-dev xz-utils) ;;
        *) echo "unknown option: $option" >&2; exit 2 ;;
    esac
done

missing=()
for p in "${packages[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

sudo_cmd=()
if [ "$(id -u)" -ne 0 ]; then
    sudo_cmd=(sudo)
fi

echo "Installing: ${missing[*]}"
"${sudo_cmd[@]}" apt-get update -qq
DEBIAN_FRONTEND=noninteractive "${sudo_cmd[@]}" apt-get install -y -qq --no-install-recommends "${missing[@]}" >/dev/null
