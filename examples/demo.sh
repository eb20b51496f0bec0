#!/usr/bin/env bash
# The demonstration: runs the most complete job the project can do so far.
set -euo pipefail
BUILD_DIR=${BUILD_DIR:?}
"$BUILD_DIR/bin/archive_demo"
