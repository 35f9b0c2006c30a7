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
for tool in cpack dpkg-deb dpkg-shlibdeps; do
    command -v "$tool" >/dev/null || { echo "$tool missing: skipped"; exit 77; }
done

fail() {
    echo "FAIL: $*" >&2
    exit 1
}

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT

cpack --config "$build_dir/CPackConfig.cmake" -B "$work" >"$work/cpack.log" 2>&1 ||
    { cat "$work/cpack.log"; fail "cpack"; }
debs=("$work"/*.deb)
[ ${#debs[@]} -eq 1 ] && [ -f "${debs[0]}" ] || fail "not one package: ${debs[*]}"
echo "package: $(basename "${debs[0]}")"

report=$(lintian --fail-on error,warning --display-info --pedantic --no-tag-display-limit \
    "${debs[0]}" 2>&1)
status=$?
[ -n "$report" ] && echo "$report"
[ $status -eq 0 ] || fail "lintian reports errors or warnings (exit status $status)"
# Also by the report itself, whatever lintian's exit status means in its version.
! grep -q '^[EW]: ' <<<"$report" || fail "lintian reports errors or warnings"
echo "lintian: no error, no warning"
