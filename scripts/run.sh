#!/bin/sh
# Builds the tool and its staged installation (no tests, no benchmarks), then
# imports and builds the sample project with duvurov_import.
set -e
cd "$(dirname "$0")/.."
BUILD_DIR=${BUILD_DIR:-out}
BUILD_TARGET=installation sh scripts/build.sh
WORK_DIR=$(mktemp -d)
trap 'rm -rf "$WORK_DIR"' EXIT
# The import writes its files beside the project, so it runs on a copy.
cp -a samples/blinky "$WORK_DIR/blinky"
set +e
"$BUILD_DIR/rezovo/bin/duvurov_import" "$WORK_DIR/blinky" -build -verbose
status=$?
set -e
exit $status
