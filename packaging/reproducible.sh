#!/bin/sh
# Builds the packages once more from the sources given, in a folder of its
# own, at another time and without the tests, and compares them byte for
# byte with the ones `make package` made there; diffoscope, where installed,
# tells what differs. The Windows and web builds' dependencies are shared.
#
#   reproducible.sh SOURCE-FOLDER PRESET
set -eu

source=$(realpath "$1")
preset=$2
made="$source/build/packages"
if [ ! -f "$made/SHA256SUMS" ]; then
  echo "no packages in $made to compare with: make package first"
  exit 77
fi
epoch=$(git -C "$source" log -1 --format=%ct)
work=$(mktemp -d "${TMPDIR:-/tmp}/fractal-tree-reproducible-XXXXXX")
trap 'rm -rf "$work"' EXIT

mkdir -p "$work/copy"
git -C "$source" ls-files -z | (cd "$source" && xargs -0 cp --parents -t "$work/copy")
(cd "$work/copy" && SOURCE_DATE_EPOCH=$epoch make package PRESET="$preset" CONFIGURE_ARGS=-DBUILD_TESTING=OFF \
  WINDOWS_DEPS="$source/build/windows-deps" WEB_DEPS="$source/build/web-deps" >"$work/copy.log" 2>&1) ||
  { tail -40 "$work/copy.log"; exit 1; }

status=0
for package in "$made"/*; do
  name=$(basename "$package")
  if cmp -s "$package" "$work/copy/build/packages/$name"; then
    echo "same: $name"
  else
    echo "differs: $name"
    status=1
    if command -v diffoscope >/dev/null; then
      diffoscope --text - "$package" "$work/copy/build/packages/$name" | head -60 || true
    fi
  fi
done
exit $status
