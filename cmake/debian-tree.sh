#!/bin/sh
# Runs a command with a tree of another Debian release beside it, the
# package given installed in it, for the tests to run their programs in
# (FRACTAL_TREE_SYSTEM_ROOT): made with debootstrap once, with what the tests
# run there, and kept; the machine's /tmp, /dev and /proc mounted in it while
# the command runs. Run as root.
#
#   debian-tree.sh FOLDER RELEASE PACKAGE COMMAND...
set -eu

tree=$(realpath -m "$1")
release=$2
package=$(realpath "$3")
shift 3
mirror=$(apt-get indextargets --format '$(REPO_URI)' 'Identifier: Packages' | grep -v security | head -n 1)
# What the tests run in the tree: its X server, its sway and grim, and what
# the package depends on.
tools=xvfb,sway,grim,util-linux
needs=$(for field in Depends Recommends; do dpkg-deb -f "$package" $field | tr ',' '\n'; done |
  sed 's/([^)]*)//; s/|.*//; s/ //g; /^$/d' | paste -sd,)

# Made again when what it holds is to change.
if [ "$(cat "$tree/.made" 2>/dev/null)" != "$release $tools,$needs" ]; then
  rm -rf "$tree"
  debootstrap --variant=minbase --include="$tools,$needs" "$release" "$tree" "$mirror" >"$tree.log" 2>&1 ||
    { tail -20 "$tree.log"; exit 1; }
  echo "$release $tools,$needs" >"$tree/.made"
fi
cp "$package" "$tree/tmp/package.deb"
chroot "$tree" dpkg -i /tmp/package.deb >/dev/null
rm "$tree/tmp/package.deb"

mounted=
unmount() {
  for point in $mounted; do umount -l "$tree$point"; done
}
trap unmount EXIT
for point in /dev /dev/shm /proc /tmp; do
  case $point in
    /proc) mount -t proc proc "$tree$point" ;;
    /dev/shm) mount -t tmpfs shm "$tree$point" ;;
    *) mount --bind "$point" "$tree$point" ;;
  esac
  mounted="$point $mounted"
done
FRACTAL_TREE_SYSTEM_ROOT=$tree "$@"
