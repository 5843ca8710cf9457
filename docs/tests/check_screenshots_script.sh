#!/usr/bin/env bash
# scripts/screenshots as an operator runs it: from some other folder, with an absolute build
# folder and no output folder. The pictures must land under the build folder, and the committed
# ones in docs/screenshots must stay as they are.
#   check_screenshots_script.sh SOURCE_DIR BUILD_DIR
set -euo pipefail
src=$1
build=$2
committed=$(cd "$src/docs/screenshots" && sha256sum -- *.png)
here=$(mktemp -d)
trap 'rm -rf "$here"' EXIT
out="$build/screenshots"
rm -rf "$out"
(cd "$here" && "$src/scripts/screenshots" "$build" >"$here/log" 2>&1) || {
  cat "$here/log"
  echo "scripts/screenshots failed"
  exit 1
}
for png in main-window-start main-window-read-only main-window-programming main-window-programmed \
    trends-window report channel-scan measuring-ber measuring-analyzer measuring-constellation; do
  [[ -s "$out/$png.png" ]] || { echo "missing: $out/$png.png"; exit 1; }
done
if [[ "$(cd "$src/docs/screenshots" && sha256sum -- *.png)" != "$committed" ]]; then
  echo "docs/screenshots was written to"
  exit 1
fi
echo "screenshots in $out"
