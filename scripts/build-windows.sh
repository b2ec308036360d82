#!/usr/bin/env bash
# Builds QUOB for 64-bit Windows with Debian's MinGW-w64 and packs
# build-windows/quob-win64.zip: quob.exe, quob-render.exe, data/ and the
# licences of the libraries linked into them. Everything is linked statically:
# the programs need only Windows' own DLLs, which is checked.
#
# Installs what it needs through apt (packages.txt, packages-windows.txt),
# makes data/ and the tests' tone with a Linux build in build/ (or
# $QUOB_HOST_BUILD), and builds libjpeg-turbo, mpg123, libpng and GoogleTest from Debian's source packages
# into ~/.cache/quob-windows (or $QUOB_WINDOWS_CACHE; see windows/third-party.sh).
# The Windows build folder is build-windows/ (or $QUOB_WINDOWS_BUILD).
set -euo pipefail
top=$(cd "$(dirname "$0")/.." && pwd)
host=${QUOB_HOST_BUILD:-$top/build}
out=${QUOB_WINDOWS_BUILD:-$top/build-windows}
jobs=$(nproc)

"$top/scripts/install-deps.sh" "$top/scripts/packages.txt" "$top/scripts/packages-windows.txt"

# data/ is made by the Linux tools: the same bytes on both systems. The Linux
# editor is built too: the Windows show's link test connects to it; and
# xsample, which reads the Windows show's window.
cmake -S "$top" -B "$host" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
cmake --build "$host" -j "$jobs" --target quob_data quob_test_tone quob-editor xsample

prefix=$("$top/scripts/windows/third-party.sh")

# Libraries found in an earlier prefix (made before the third-party sources
# or options changed, and since removed) stay in CMake's cache: start it anew.
cache=$out/CMakeCache.txt
if [ -f "$cache" ] && grep -oE "$(dirname "$prefix")/prefix-[0-9a-f]+" "$cache" | grep -qvxF "$prefix"; then
    rm -f "$cache"
fi

cmake -S "$top" -B "$out" -DCMAKE_BUILD_TYPE=RelWithDebInfo \
    -DCMAKE_TOOLCHAIN_FILE="$top/cmake/mingw-w64-x86_64.cmake" \
    -DCMAKE_PREFIX_PATH="$prefix" -DQUOB_HOST_BUILD="$host" >/dev/null
cmake --build "$out" -j "$jobs"

# The zip: the programs without their debugging symbols, data/ beside them.
# They may import only Windows' own DLLs (the README lists them): everything
# else is linked in statically.
system_dlls="GDI32 GLU32 KERNEL32 msvcrt OPENGL32 SHLWAPI USER32 WINMM WS2_32"
stage=$out/zip/quob-win64
rm -rf "$out/zip" "$out/quob-win64.zip"
mkdir -p "$stage/licenses"
for exe in quob.exe quob-render.exe; do
    x86_64-w64-mingw32-strip -o "$stage/$exe" "$out/$exe"
    for dll in $(x86_64-w64-mingw32-objdump -p "$stage/$exe" | sed -n 's/^[[:space:]]*DLL Name: \(.*\)\.dll$/\1/Ip'); do
        grep -qiwF "$dll" <<<"$system_dlls" ||
            { echo "build-windows: $exe imports $dll.dll, which is not one of Windows' own DLLs" >&2; exit 1; }
    done
done
cp -r "$out/data" "$stage/data"
# The licences and versions of what is linked in: the libraries built from
# Debian's sources but GoogleTest (the tests' alone), zlib (libpng's), and
# the MinGW-w64 runtime with its thread library, winpthreads.
for f in "$prefix"/licenses/*; do
    case $f in *googletest*) ;; *) cp "$f" "$stage/licenses/" ;; esac
done
cp /usr/share/doc/libz-mingw-w64-dev/copyright "$stage/licenses/zlib.copyright"
cp /usr/share/doc/mingw-w64-x86-64-dev/copyright "$stage/licenses/mingw-w64.copyright"
{
    grep -v '^googletest ' "$prefix/versions.txt"
    echo "zlib $(dpkg-query -W -f='${Version}' libz-mingw-w64-dev)"
    echo "mingw-w64 $(dpkg-query -W -f='${Version}' mingw-w64-x86-64-dev) (the runtime and winpthreads)"
} >"$stage/licenses/versions.txt"
(cd "$out/zip" && zip -q -r -X "$out/quob-win64.zip" quob-win64)
echo "built $out/quob-win64.zip"
