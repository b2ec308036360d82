#!/usr/bin/env bash
# Proves the README's test command on a machine that has nothing installed:
# makes a minimal Debian 12 root (debootstrap, variant minbase, plus git),
# clones the current commit into it and runs "./scripts/test.sh" there as root,
# exactly as the README writes it. Needs root on the host.
#
# The root runs in private mount, PID and network namespaces: its mounts vanish
# with it on every exit path, killing the namespace's first process ends every
# process inside, and its X servers cannot meet anyone else's (X listens on
# abstract sockets, which belong to the network namespace). slirp4netns gives
# that namespace its own way out to the package archive.
#
# The archive's address comes from the host's own apt sources; downloaded
# package files are shared with the host's apt cache both ways, so a second
# run downloads next to nothing.
#
# Environment: QUOB_CLEAN_ROOT_PARENT (default /var/tmp) holds the root while
# the check runs; keep it on the same file system as /var/cache/apt/archives
# so that package files are linked rather than copied.
set -euo pipefail

top=$(cd "$(dirname "$0")/.." && pwd)
readme_command=./scripts/test.sh
suite=bookworm
host_cache=/var/cache/apt/archives

say() { printf 'check-clean-install: %s\n' "$*"; }
die() { say "$*" >&2; exit 2; }

[ "$(id -u)" -eq 0 ] || die "must run as root (debootstrap, chroot and mounts need it)"
grep -qxF "    $readme_command" "$top/README.md" || die "the README no longer shows '$readme_command'"
commit=$(git -C "$top" rev-parse HEAD)

# ---- phases and their times ----

phase_name=
phase_start=0
phase() {
    phase_end
    phase_name=$1
    phase_start=$(date +%s)
    say "== $phase_name"
}
phase_end() {
    [ -n "$phase_name" ] && say "-- $phase_name: $(($(date +%s) - phase_start)) s"
    phase_name=
}

# ---- clean-up on every exit path ----

work=
root=
unshare_pid=
ns_init=
slirp_pid=
cleanup() {
    local status=$?
    trap - EXIT INT TERM
    phase_end
    # Killing the PID namespace's first process kills everything inside; the
    # mount namespace, and with it every mount of the root, goes with them.
    [ -n "$ns_init" ] && kill -KILL "$ns_init" 2>/dev/null
    [ -n "$unshare_pid" ] && kill "$unshare_pid" 2>/dev/null
    [ -n "$slirp_pid" ] && kill "$slirp_pid" 2>/dev/null
    wait 2>/dev/null
    if [ -n "$work" ] && [ -d "$work" ]; then
        if grep -qF " $work/" /proc/self/mountinfo; then
            say "something is still mounted under $work; leaving it for inspection" >&2
            status=3
        else
            rm -rf --one-file-system "$work"
        fi
    fi
    exit "$status"
}
trap cleanup EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

# ---- the host's apt sources ----

# Prints "URI SUITE COMPONENTS..." for every enabled binary-package source of
# the host, from one-line and deb822 files alike.
host_sources() {
    local f
    for f in /etc/apt/sources.list /etc/apt/sources.list.d/*.list; do
        [ -f "$f" ] || continue
        sed -e 's/#.*//' -e 's/\[[^]]*\]//' "$f" | awk '$1 == "deb" { $1 = ""; print substr($0, 2) }'
    done
    for f in /etc/apt/sources.list.d/*.sources; do
        [ -f "$f" ] || continue
        awk '
            function flush() {
                if (types ~ /(^| )deb( |$)/ && enabled != "no")
                    for (i = 1; i <= nu; i++) for (j = 1; j <= ns; j++) print uris[i], suites[j], comps
                types = ""; enabled = ""; nu = ns = 0; comps = ""
            }
            /^#/ { next }
            /^[[:space:]]*$/ { flush(); next }
            {
                colon = index($0, ":")
                key = tolower(substr($0, 1, colon - 1))
                value = substr($0, colon + 1)
                gsub(/^[[:space:]]+|[[:space:]]+$/, "", value)
            }
            key == "types" { types = value }
            key == "enabled" { enabled = tolower(value) }
            key == "uris" { nu = split(value, uris, " ") }
            key == "suites" { ns = split(value, suites, " ") }
            key == "components" { comps = value }
            END { flush() }' "$f"
    done
}

phase "host tools"
"$top/scripts/install-deps.sh" "$top/scripts/packages-check.txt"
sources=$(host_sources | awk -v s="$suite" '$2 ~ "^" s "([-/]|$)"')
archive=$(awk -v s="$suite" '$2 == s { print $1; exit }' <<<"$sources")
[ -n "$archive" ] || die "the host's apt sources name no archive for $suite"
say "archive $archive, commit $commit"

work=$(mktemp -d "${QUOB_CLEAN_ROOT_PARENT:-/var/tmp}/quob-clean-root.XXXXXX")
root=$work/root
mkdir -p "$root" "$host_cache"

phase "namespaces"
unshare --mount --pid --net --fork --kill-child --propagation private sleep infinity 2>/dev/null &
unshare_pid=$!
for _ in $(seq 100); do
    ns_init=$(cat "/proc/$unshare_pid/task/$unshare_pid/children" 2>/dev/null | awk '{ print $1 }')
    [ -n "$ns_init" ] && break
    sleep 0.05
done
[ -n "$ns_init" ] || die "could not make the namespaces"
mkfifo "$work/ready"
slirp4netns --configure --mtu=65520 --disable-host-loopback --ready-fd=3 "$ns_init" tap0 \
    >"$work/slirp.log" 2>&1 3>"$work/ready" &
slirp_pid=$!
read -r -t 10 -n 1 _ <"$work/ready" || die "slirp4netns did not start: $(cat "$work/slirp.log")"

# Runs a command inside the namespaces; in the background, so that a signal
# to this script is handled at once (the clean-up then ends the command).
inside() {
    nsenter --target "$ns_init" --mount --pid --net -- "$@" &
    wait $!
}

phase "debootstrap"
# Inside too, so that what debootstrap mounts in the root goes with it. The
# root is thrown away: dpkg need not sync every file it writes (the other two
# flags are dpkg's defaults, which the variable would otherwise turn off).
inside env DPKG_FORCE=unsafe-io,downgrade,security-mac \
    debootstrap --variant=minbase --include=git --cache-dir="$host_cache" "$suite" "$root" "$archive" \
    >"$work/debootstrap.log" 2>&1 || { tail -n 30 "$work/debootstrap.log" >&2; exit 1; }

phase "set-up"
awk '{ printf "deb %s %s", $1, $2; for (i = 3; i <= NF; i++) printf " %s", $i; print "" }' <<<"$sources" \
    >"$root/etc/apt/sources.list"
# Acquire settings (proxies, date checks of snapshot mirrors) go along.
for f in /etc/apt/apt.conf.d/*; do
    [ -f "$f" ] && grep -q '^[[:space:]]*Acquire' "$f" && cp "$f" "$root/etc/apt/apt.conf.d/"
done
echo "nameserver 10.0.2.3" >"$root/etc/resolv.conf"  # slirp4netns forwards it to the host's resolver
# The root is thrown away: dpkg need not sync every file it writes.
echo force-unsafe-io >"$root/etc/dpkg/dpkg.cfg.d/unsafe-io"
if [ "$(stat -c %d "$host_cache")" = "$(stat -c %d "$root/var/cache/apt/archives")" ]; then
    find "$host_cache" -maxdepth 1 -name '*.deb' -exec cp -l -n -t "$root/var/cache/apt/archives/" {} +
else
    say "the root is on another file system than $host_cache: packages are downloaded afresh"
fi
git clone -q --no-hardlinks "$top" "$root/root/quob"
git -C "$root/root/quob" checkout -q --detach "$commit"

phase "README command ($readme_command)"
# Each line with the seconds since the command started, so that the log shows
# where the time goes (packages, build, tests).
stamp() {
    local start=$SECONDS line
    while IFS= read -r line; do printf '%5d s| %s\n' $((SECONDS - start)) "$line"; done
}
status=0
inside "$top/scripts/clean-root-run.sh" "$root" /root/quob "$readme_command" > >(stamp) 2>&1 || status=$?

phase "package files back to the host's cache"
for f in "$root"/var/cache/apt/archives/*.deb; do
    if [ -e "$f" ] && [ ! -e "$host_cache/${f##*/}" ]; then
        cp -l "$f" "$host_cache/" 2>/dev/null || cp "$f" "$host_cache/"
    fi
done
phase_end

if [ "$status" -eq 0 ]; then
    say "'$readme_command' passed in a clean Debian root (commit $commit)"
else
    say "'$readme_command' FAILED in a clean Debian root with status $status (commit $commit)"
fi
exit "$status"
