#!/usr/bin/env bash
# Builds the libraries that the Windows build needs and Debian ships no MinGW
# build of, from Debian's own source packages, as static libraries installed
# into one prefix. Prints that prefix.
#
# Each library is taken at the source version of the Linux package the project
# already uses (libjpeg62-turbo-dev, libmpg123-dev, googletest, libpng-dev), so
# both builds use the same code. Sources come through `apt-get source` from
# deb-src entries made at run time from this machine's own apt sources, kept in
# a private apt folder: the system's apt set-up is not touched.
#
# Everything is cached under $QUOB_WINDOWS_CACHE (default ~/.cache/quob-windows):
#   apt/                     the private deb-src lists
#   src/NAME_VERSION/        the unpacked source package (Debian's patches applied)
#   prefix-KEY/              the installed libraries, their versions.txt and
#                            licenses/; KEY changes with the compiler and this
#                            script (a library's version stays as first built)
# Delete the folder to rebuild everything.
set -euo pipefail

here=$(cd "$(dirname "$0")" && pwd)
top=$(cd "$here/../.." && pwd)
cache=${QUOB_WINDOWS_CACHE:-$HOME/.cache/quob-windows}
toolchain=$top/cmake/mingw-w64-x86_64.cmake
triplet=x86_64-w64-mingw32
jobs=$(nproc)
[ "$jobs" -gt 2 ] && jobs=2

log() { echo "third-party: $*" >&2; }

# Source package and the Linux package whose version it is pinned to.
libraries=(
    "libjpeg-turbo libjpeg62-turbo-dev"
    "mpg123 libmpg123-dev"
    "googletest googletest"
    "libpng1.6 libpng-dev"
)

# The version of the Linux package's source on this machine.
installed_version() {
    local v
    v=$(dpkg-query -W -f='${source:Version}' "$1" 2>/dev/null) || true
    [ -n "$v" ] || { log "$1 is not installed; run scripts/install-deps.sh first"; exit 1; }
    echo "$v"
}

# ---- the private apt folder with deb-src entries ----

apt_dir=$cache/apt
apt_opts=(
    -o "Dir::Etc::SourceList=$apt_dir/none.list"
    -o "Dir::Etc::SourceParts=$apt_dir/sources.list.d"
    -o "Dir::State=$apt_dir/state"
    -o "Dir::Cache=$apt_dir/cache"
    -o "Debug::NoLocking=1"
)

# deb-src twins of this machine's Debian entries for its own release (other
# repositories the machine may list carry no sources of Debian's packages).
write_deb_src() {
    local codename out=$apt_dir/sources.list.d
    codename=$(. /etc/os-release && echo "$VERSION_CODENAME")
    mkdir -p "$out" "$apt_dir/state/lists/partial" "$apt_dir/cache/archives/partial"
    : >"$apt_dir/none.list"
    local f
    : >"$out/debian-src.list"
    : >"$out/debian-src.sources"
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        awk -v c="$codename" '
            $1 == "deb" {
                i = 2
                if ($2 ~ /^\[/) { while ($i !~ /\]$/) i++; i++ }
                suite = $(i + 1)
                if (suite == c || index(suite, c "-") == 1) { $1 = "deb-src"; print }
            }' "$f" >>"$out/debian-src.list"
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk -v c="$codename" '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && keep) { print "Types: deb-src"; printf "%s", body; print "" }
                types = ""; body = ""; keep = 0
            }
            /^[ \t]*$/ { flush(); next }
            /^#/ { next }
            /^Types:/ { types = $0; sub(/^Types:[ \t]*/, "", types); next }
            /^Suites:/ { for (i = 2; i <= NF; i++) if ($i == c || index($i, c "-") == 1) keep = 1 }
            { body = body $0 "\n" }
            END { flush() }' "$f" >>"$out/debian-src.sources"
    done
    [ -s "$out/debian-src.list" ] || [ -s "$out/debian-src.sources" ] ||
        { log "no Debian $codename entry in this machine's apt sources"; exit 1; }
}

apt_update() {
    write_deb_src
    log "reading the source lists"
    apt-get "${apt_opts[@]}" -q update >&2
    apt_updated=1
}

# Candidate versions, best first: the Linux package's own, then the others the
# archive lists for this release, newest first.
candidate_versions() {
    local name=$1 want=$2 listed
    listed=$(apt-cache "${apt_opts[@]}" showsrc "$name" 2>/dev/null | sed -n 's/^Version: //p' | sort -u)
    grep -qxF "$want" <<<"$listed" && echo "$want"
    grep -vxF "$want" <<<"$listed" | while read -r v; do
        [ -n "$v" ] && echo "$v"
    done | sort -r -V
}

# Some archives lack the upstream signature (NAME.orig.tar.*.asc) that a
# source package lists beside its tarball, and apt then fails the download.
# The signature is never used (apt has checked every other file against the
# signed lists): when it is the only file missing and every file present has
# the SHA-256 the .dsc gives, it is struck from the .dsc. Else 1.
without_missing_signatures() {
    local folder=$1 dsc hash size file missing=0
    dsc=$(ls "$folder"/*.dsc 2>/dev/null) && [ "$(wc -l <<<"$dsc")" = 1 ] || return 1
    while read -r hash size file; do
        if [ ! -f "$folder/$file" ]; then
            case $file in *.asc) ;; *) return 1 ;; esac
            log "the archive lacks $file; unpacking without it"
            sed -i "/ ${file//./\\.}\$/d" "$dsc"
            missing=1
        elif [ "$(sha256sum "$folder/$file" | cut -d' ' -f1)" != "$hash" ]; then
            log "$file does not have the SHA-256 of its .dsc"
            return 1
        fi
    done < <(awk '/^Checksums-Sha256:/ { on = 1; next } /^[^ ]/ { on = 0 } on && NF == 3' "$dsc")
    [ "$missing" = 1 ]
}

# Downloads a source package (apt checks its hashes against the signed lists)
# and unpacks it with Debian's patches applied into $cache/src/NAME_VERSION.
download_source() {
    local name=$1 version=$2 dir=$cache/src/${1}_${2#*:}
    rm -rf "$dir" "$dir.download"
    mkdir -p "$dir.download"
    log "fetching $name $version"
    if ! (cd "$dir.download" && apt-get "${apt_opts[@]}" -q --download-only source "$name=$version" >&2) &&
        ! without_missing_signatures "$dir.download"; then
        rm -rf "$dir.download"
        return 1
    fi
    # The files were checked by apt; dpkg-source need not check the signature again.
    dpkg-source --no-check -x "$dir.download"/*.dsc "$dir" >&2
    rm -rf "$dir.download"
    touch "$dir/.unpacked"
}

# Prints "VERSION DIR" of the unpacked source to build: the Linux package's
# version when it is cached or can be had, else the best one the archive gives.
fetch_source() {
    local name=$1 want=$2 v
    if [ -f "$cache/src/${name}_${want#*:}/.unpacked" ]; then
        echo "$want $cache/src/${name}_${want#*:}"
        return
    fi
    for v in $(candidate_versions "$name" "$want"); do
        [ "$v" = "$want" ] || log "$name $want cannot be had; trying $v"
        if download_source "$name" "$v"; then
            echo "$v $cache/src/${name}_${v#*:}"
            return
        fi
    done
    log "no source of $name could be fetched"
    return 1
}

# ---- the builds ----

cmake_build() {
    local src=$1 build=$2
    shift 2
    cmake -S "$src" -B "$build" -G "Unix Makefiles" -DCMAKE_TOOLCHAIN_FILE="$toolchain" \
        -DCMAKE_BUILD_TYPE=Release -DCMAKE_INSTALL_PREFIX="$prefix" -DCMAKE_PREFIX_PATH="$prefix" \
        -DCMAKE_CROSSCOMPILING_EMULATOR= "$@" >&2
    cmake --build "$build" -j "$jobs" >&2
    cmake --install "$build" >&2
}

build_libjpeg-turbo() {
    cmake_build "$1" "$2" -DENABLE_SHARED=OFF -DENABLE_STATIC=ON -DWITH_TURBOJPEG=OFF -DWITH_SIMD=ON \
        -DCMAKE_ASM_NASM_COMPILER=nasm
}

build_googletest() {
    cmake_build "$1" "$2" -DBUILD_GMOCK=OFF -DBUILD_SHARED_LIBS=OFF -DINSTALL_GTEST=ON
}

build_libpng1.6() {
    cmake_build "$1" "$2" -DPNG_SHARED=OFF -DPNG_STATIC=ON -DPNG_TESTS=OFF -DPNG_EXECUTABLES=OFF
}

# Only the decoder library: the player, its output modules and the other
# libraries of the package are not needed.
build_mpg123() {
    local src=$1 build=$2
    mkdir -p "$build" "$prefix/include" "$prefix/lib"
    (cd "$build" && "$src/configure" --host="$triplet" --prefix="$prefix" CC="$triplet-gcc-posix" \
        --enable-static --disable-shared --disable-modules --with-audio=dummy --with-default-audio=dummy \
        --disable-network >&2 && make -j "$jobs" src/libmpg123/libmpg123.la >&2)
    cp "$build/src/libmpg123/.libs/libmpg123.a" "$prefix/lib/"
    cp "$build/src/libmpg123/mpg123.h" "$src/src/libmpg123/fmt123.h" "$prefix/include/"
}

# ---- main ----

key=$( ($triplet-gcc-posix --version | head -1; sha256sum "$0" "$toolchain" | cut -c1-64) | sha256sum | cut -c1-12)
prefix=$cache/prefix-$key
mkdir -p "$prefix"

# A library is built once per prefix: its version then stays pinned until the
# cache is deleted. The source lists are read only when something is missing.
listed=0
for entry in "${libraries[@]}"; do
    set -- $entry
    name=$1
    stamp=$prefix/.built-$name
    [ -f "$stamp" ] && continue
    want=$(installed_version "$2")
    if [ "$listed" = 0 ] && [ ! -f "$cache/src/${name}_${want#*:}/.unpacked" ]; then
        apt_update
        listed=1
    fi
    read -r version src < <(fetch_source "$name" "$want") || exit 1
    build=$cache/build/$name
    rm -rf "$build"
    log "building $name $version"
    "build_$name" "$src" "$build"
    rm -rf "$build"
    mkdir -p "$prefix/licenses"
    cp "$src/debian/copyright" "$prefix/licenses/$name.copyright"
    echo "$name $version" >"$stamp"
done
cat "$prefix"/.built-* >"$prefix/versions.txt"
# Prefixes of earlier compilers or recipes are not used again.
for old in "$cache"/prefix-*; do
    [ "$old" = "$prefix" ] || rm -rf "$old"
done
echo "$prefix"
