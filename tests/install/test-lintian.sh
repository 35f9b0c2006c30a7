#!/usr/bin/env bash
# The Debian package as `make package` builds it, made here into a temporary folder and held
# to Debian's policy by lintian: any error or warning fails. Informational and pedantic notes
# are shown, and pass.
#   test-lintian.sh BUILD_DIR
set -u
build_dir=$1
if ! command -v lintian >/dev/null; then
    echo "lintian missing (Debian package lintian, scripts/install-deps installs it): skipped"
    exit 77
fi
source "$(dirname "$0")/package-fixture.sh"

report=$(lintian --fail-on error,warning --display-info --pedantic --no-tag-display-limit \
    "$deb" 2>&1)
status=$?
[ -n "$report" ] && echo "$report"
[ $status -eq 0 ] || fail "lintian reports errors or warnings (exit status $status)"
# Also by the report itself, whatever lintian's exit status means in its version.
! grep -q '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning"
