#!/usr/bin/env bash
# SPDX-License-Identifier: GPL-3.0-or-later
# Checks what a packager and a software centre see: the build installed
# into a scratch prefix (layout, launcher entry, icons, documentation),
# then the Debian package made from it, as lintian, the desktop entry and
# AppStream validators, and the catalogue composer judge it.
set -euo pipefail
build_dir=$(cd "$1" && pwd)
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
scratch=$(mktemp -d)
trap 'rm -rf "$scratch"' EXIT
prefix=$scratch/usr

fail() { echo "FAIL: $*" >&2; exit 1; }

# --- A user's install under a prefix of their own -------------------------
cmake --install "$build_dir" --prefix "$prefix" >/dev/null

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
grep -qx "Path=$prefix/lib/brindolia" "$desktop" || fail "desktop entry's Path is not the program folder"
grep -qx "Exec=$prefix/bin/brindolia" "$desktop" || fail "desktop entry's Exec is not the launcher"
grep -qx "Icon=brindolia" "$desktop" || fail "desktop entry names another icon"

for size in 16 32 48 64 128 256; do
  png=$prefix/share/icons/hicolor/${size}x${size}/apps/brindolia.png
  [[ -f $png ]] || fail "no ${size}px theme icon"
  got=$(identify -format '%wx%h' "$png")
  [[ $got == "${size}x${size}" ]] || fail "icon $png is $got"
done
[[ -f $prefix/share/icons/hicolor/scalable/apps/brindolia.svg ]] || fail "no scalable theme icon"
echo "install layout ok"

# --- The Debian package ---------------------------------------------------
cpack -G DEB -B "$scratch/package" --config "$build_dir/CPackConfig.cmake" >"$scratch/cpack.log" 2>&1 \
  || { cat "$scratch/cpack.log"; fail "cpack could not make the package"; }
debs=("$scratch"/package/*.deb)
[[ ${#debs[@]} == 1 && -f ${debs[0]} ]] || fail "cpack made ${#debs[@]} packages"
deb=${debs[0]}

# Errors and warnings fail; informational and pedantic notes are shown.
lintian_ok=true
lintian --fail-on error,warning --pedantic "$deb" >"$scratch/lintian.log" 2>&1 || lintian_ok=false
echo "lintian --pedantic:"
grep -v 'running with root privileges' "$scratch/lintian.log" || true
$lintian_ok || fail "lintian reports errors or warnings"

field() { dpkg-deb --field "$deb" "$1"; }
# The same package twice in Depends, under two version forms, is a fault
# apt tolerates but a reviewer does not.
dupes=$(field Depends | tr ',|' '\n\n' | sed -E 's/^ *([^ ]+).*/\1/' | sort | uniq -d)
[[ -z $dupes ]] || fail "Depends names twice: $dupes"

root=$scratch/root
dpkg-deb -x "$deb" "$root"
# One version and date for the release everywhere it is named.
version=$(field Version)
changelog_version=$(zcat "$root/usr/share/doc/brindolia/changelog.gz" | sed -nE '1s/^brindolia \(([^)]+)\).*/\1/p')
[[ $changelog_version == "$version" ]] || fail "changelog's newest entry is $changelog_version, the package $version"
metainfo=$root/usr/share/metainfo/io.github.brindolia.brindolia.metainfo.xml
release=$(grep -m1 -o '<release [^>]*>' "$metainfo")
[[ $release == *"version=\"$version\""* ]] || fail "metainfo's newest release is not $version: $release"
release_date=$(zcat "$root/usr/share/doc/brindolia/changelog.gz" | sed -nE '0,/^ -- /s/^ -- .*>  (.*)$/\1/p')
[[ $release == *"date=\"$(date -u -d "$release_date" +%F)\""* ]] || fail "metainfo's release date is not the changelog's ($release_date)"
zcat "$root/usr/share/man/man6/brindolia.6.gz" | grep -q "^\.TH BRINDOLIA 6 .*Brindolia $version" \
  || fail "the manual page does not name version $version"

desktop=$root/usr/share/applications/brindolia.desktop
grep -qx "Exec=/usr/bin/brindolia" "$desktop" || fail "the packaged desktop entry does not start /usr/bin/brindolia"
# Hints (several main categories: the program belongs in both menus) are advice.
if desktop-file-validate "$desktop" | grep -v ': hint: ' | grep .; then
  fail "desktop entry does not validate"
fi
appstreamcli validate --no-net "$metainfo" || fail "AppStream metainfo does not validate"

# compose RESULT SOURCE: the catalogue a software centre reads, made from
# the unpacked package; every problem it reports fails.
compose() {
  appstreamcli compose --no-net --origin=brindolia --result-root="$1" --hints-dir="$1/hints" "$2" \
    >"$1.log" 2>&1 || { cat "$1.log"; fail "appstreamcli compose failed on $2"; }
  grep -q 'Hints: \[\]' "$1/hints/brindolia.hints.yaml" \
    || { cat "$1.log"; fail "appstreamcli compose reports problems"; }
  catalogue=$(zcat "$1/usr/share/swcatalog/xml/brindolia.xml.gz")
  grep -q '<id>io.github.brindolia.brindolia</id>' <<<"$catalogue" || fail "the catalogue has no entry for the program"
  for size in 64 128; do
    grep -q "<icon type=\"cached\" width=\"$size\" height=\"$size\">" <<<"$catalogue" \
      || fail "the catalogue entry has no ${size}px icon"
  done
}
compose "$scratch/catalogue" "$root"
echo "catalogue entry ok: $(grep -c '<icon ' <<<"$catalogue") icons"

# The scalable icon alone, drawn by the composer's own SVG renderer, gives
# the same pictures as the committed PNGs.
rm -f "$root"/usr/share/icons/hicolor/*/apps/brindolia.png
compose "$scratch/svg-catalogue" "$root"
for size in 64 128; do
  made=$scratch/svg-catalogue/usr/share/swcatalog/icons/brindolia/${size}x${size}/io.github.brindolia.brindolia.png
  differ=$(compare -metric AE -fuzz 3% "$made" "$source_dir/art/hicolor/${size}x${size}/apps/brindolia.png" null: 2>&1) || true
  [[ $differ == 0 ]] || fail "the SVG icon drawn at ${size}px differs from the PNG in $differ pixels"
done
echo "package ok"
