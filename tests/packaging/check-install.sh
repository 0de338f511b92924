#!/usr/bin/env bash
# Installs the build into a scratch prefix and checks the layout, the
# launcher entry and the AppStream data the desktop reads.
set -euo pipefail
build_dir=$1
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr

cmake --install "$build_dir" --prefix "$prefix" >/dev/null

fail() { echo "FAIL: $*" >&2; exit 1; }

[[ -x $prefix/lib/brindolia/brindolia ]] || fail "program not installed in lib/brindolia"
[[ -x $prefix/bin/brindolia ]] || fail "no launcher in bin"
# Whatever data the runnable folder holds goes beside the installed program.
run_dir=$build_dir/bin
for f in "$run_dir"/musica*.mid "$run_dir"/suoni/*.wav; do
  [[ -e $f ]] || continue
  rel=${f#"$run_dir"/}
  cmp -s "$f" "$prefix/lib/brindolia/$rel" || fail "$rel not installed beside the program"
done
# So do the modules the program loads from its own folder.
for f in "$run_dir"/*.so; do
  [[ -e $f ]] || continue
  [[ -f $prefix/lib/brindolia/${f##*/} ]] || fail "${f##*/} not installed beside the program"
done

desktop=$prefix/share/applications/brindolia.desktop
desktop-file-validate "$desktop" | grep -v ': hint: ' | grep . && fail "desktop entry has errors"
grep -qx "Path=$prefix/lib/brindolia" "$desktop" || fail "desktop entry's Path is not the program folder"
grep -qx "Exec=$prefix/bin/brindolia" "$desktop" || fail "desktop entry's Exec is not the launcher"
grep -qx "Icon=brindolia" "$desktop" || fail "desktop entry names another icon"

appstreamcli validate --no-net "$prefix/share/metainfo/io.github.brindolia.brindolia.metainfo.xml" >/dev/null \
  || fail "AppStream metainfo does not validate"

for size in 16 32; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/brindolia.png
  if [[ -e $png ]]; then
    got=$(identify -format '%wx%h' "$png")
    [[ $got == "${size}x${size}" ]] || fail "icon $png is $got"
  else
    echo "note: no ${size}px icon installed (the program carries no film-strip icon yet)"
  fi
done

echo "install layout ok"
