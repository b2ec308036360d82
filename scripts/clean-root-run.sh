#!/usr/bin/env bash
# Runs one command as root in a Debian root folder, from a folder inside it,
# with what a build and an X server need mounted (proc, sys, dev, dev/pts and a
# fresh dev/shm) and a bare environment. Unmounts everything on the way out and
# exits with the command's status.
# Usage: clean-root-run.sh ROOT FOLDER COMMAND
# Run it inside a private mount namespace (check-clean-install.sh does).
set -euo pipefail

root=$1
folder=$2
command=$3

mounted=()
unmount_all() {
    local i
    for ((i = ${#mounted[@]} - 1; i >= 0; i--)); do
        umount "${mounted[i]}" 2>/dev/null || umount -l "${mounted[i]}"
    done
}
trap unmount_all EXIT
trap 'exit 130' INT
trap 'exit 143' TERM

mount_at() {
    local target=${*: -1}
    mount "$@"
    mounted+=("$target")
}

mount_at -t proc proc "$root/proc"
mount_at -t sysfs sysfs "$root/sys"
mount_at --bind /dev "$root/dev"
mount_at --bind /dev/pts "$root/dev/pts"
mount_at -t tmpfs -o mode=1777 tmpfs "$root/dev/shm"

status=0
chroot "$root" /usr/bin/env -i HOME=/root TERM="${TERM:-dumb}" \
    PATH=/usr/local/sbin:/usr/local/bin:/usr/sbin:/usr/bin:/sbin:/bin \
    /bin/bash -c 'cd "$1" && exec "$2"' bash "$folder" "$command" || status=$?
exit "$status"
