#!/usr/bin/env bash
# Checks the desktop entry and the AppStream metadata with the validators that distributions
# and software centres use: validate-metadata.sh DESKTOP_FILE METAINFO_FILE
set -u
if ! command -v desktop-file-validate >/dev/null || ! command -v appstreamcli >/dev/null; then
    echo "desktop-file-validate or appstreamcli missing: skipped"
    exit 77
fi
status=0
# desktop-file-validate fails on errors only; a warning or hint counts here too.
out=$(desktop-file-validate "$1" 2>&1) || status=1
if [ -n "$out" ]; then
    echo "$out"
    status=1
fi
# appstreamcli fails on errors and warnings; informational and pedantic notes pass.
appstreamcli validate --no-net --explain "$2" || status=1
exit $status
