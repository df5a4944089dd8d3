#!/bin/sh
# Runs the x11 tests of the build in ./out (override with BUILD_DIR), which
# save their screenshots into out/screens, adds one contact sheet of the icon
# images per size group (sheet-*.png, drawn by imagegen), and writes
# out/screens/index.html: one page showing every screenshot under its test's
# name. The exit status is ctest's.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
ZQ_SCREENSHOT_DIR="$(pwd)/$BUILD_DIR/screens"
export ZQ_SCREENSHOT_DIR
mkdir -p "$ZQ_SCREENSHOT_DIR"
status=0
ctest --test-dir "$BUILD_DIR" -L x11 --output-on-failure || status=$?
if cmake --build "$BUILD_DIR" --target imagegen > /dev/null; then
    QT_QPA_PLATFORM=offscreen "$BUILD_DIR/images/tools/imagegen/imagegen" \
        --contact-sheets "$ZQ_SCREENSHOT_DIR" images/manifest.tsv images > /dev/null || status=$?
fi
# Screenshot names hold only letters, digits, ".", "_" and "-".
{
    echo '<!DOCTYPE html>'
    echo '<html><head><meta charset="utf-8"><title>Screenshots of the x11 tests</title>'
    echo '<style>figure{display:inline-block;margin:8px;vertical-align:top}img{border:1px solid #ccc}</style>'
    echo '</head><body>'
    for file in "$ZQ_SCREENSHOT_DIR"/*.png; do
        [ -e "$file" ] || continue
        name=$(basename "$file" .png)
        echo "<figure><img src=\"$name.png\" alt=\"$name\"><figcaption>$name</figcaption></figure>"
    done
    echo '</body></html>'
} > "$ZQ_SCREENSHOT_DIR/index.html"
echo "$ZQ_SCREENSHOT_DIR/index.html"
exit $status
