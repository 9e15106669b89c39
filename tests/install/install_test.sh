#!/usr/bin/env bash
# Installs the build into a temporary prefix as `cmake --install` does for a packager, checks
# that the desktop entry, the icons and the metainfo are where desktop users' systems look and
# pass their validators, then runs the installed game headless from there: with no
# --content-dir it must find the content installed beside it, not the source tree's.
set -euo pipefail
build=$1
id=org.nuttyroads.NuttyRoads
prefix=$(mktemp -d)
trap 'rm -rf "$prefix"' EXIT

cmake --install "$build" --prefix "$prefix" >/dev/null

for file in bin/nutty-roads \
            share/applications/$id.desktop \
            share/metainfo/$id.metainfo.xml \
            share/icons/hicolor/scalable/apps/$id.svg \
            share/icons/hicolor/48x48/apps/$id.png \
            share/icons/hicolor/256x256/apps/$id.png \
            share/nutty-roads/content/config/Game.json \
            share/nutty-roads/content/scenes/Level.json \
            share/nutty-roads/screenshots/level-edit.png \
            share/nutty-roads/screenshots/level-game.png; do
    if [ ! -s "$prefix/$file" ]; then
        echo "not installed: $file"
        exit 1
    fi
done

desktop-file-validate "$prefix/share/applications/$id.desktop"
appstreamcli validate --no-net "$prefix/share/metainfo/$id.metainfo.xml"

cd "$prefix"
"$prefix/bin/nutty-roads" --headless --scene Level --level 1 --frames 30 \
    --data-dir "$prefix/data" --screenshot "$prefix/shot.png" >/dev/null 2>&1
if [ ! -s "$prefix/shot.png" ]; then
    echo "the installed game drew nothing"
    exit 1
fi
if ! grep -q "content from $prefix/share/nutty-roads/content" "$prefix/data/nutty-roads.log"; then
    echo "the installed game did not use its installed content:"
    grep -i "content" "$prefix/data/nutty-roads.log" | head -5
    exit 1
fi
echo "installed into $prefix and played from there"
