#!/usr/bin/env bash
# The Debian package as `make package` builds it, made here into a temporary folder: it holds
# the program, its desktop files, its udev rule and its documentation under /usr and nothing
# else (the rule a file no one but root may change, applied after installing by the package's
# postinst), its dependencies, found by dpkg-shlibdeps, name the Qt libraries the program
# links, and the latest entry of its changelog is its version. (tests/install/test-lintian.sh
# holds it to Debian's policy.)
#   test-package.sh BUILD_DIR APP_ID
set -u
build_dir=$1
app_id=$2
source "$(dirname "$0")/package-fixture.sh"

depends=$(dpkg-deb --field "$deb" Depends)
echo "Depends: $depends"
for lib in libqt6core6 libqt6gui6 libqt6widgets6 libqt6serialport6 libc6; do
    grep -Eq "(^|, )$lib( |,|$)" <<<"$depends" || fail "Depends lacks $lib"
done
[ "$(dpkg-deb --field "$deb" Package)" = corviluxtest ] || fail "package name"

files=$(dpkg-deb --contents "$deb" | awk '$1 !~ /^d/ {print $NF}' | LC_ALL=C sort)
expected="./usr/bin/CorviluxTest
./usr/lib/udev/rules.d/70-corviluxtest.rules
./usr/share/applications/$app_id.desktop
./usr/share/doc/corviluxtest/changelog.gz
./usr/share/doc/corviluxtest/copyright
./usr/share/icons/hicolor/256x256/apps/$app_id.png
./usr/share/icons/hicolor/48x48/apps/$app_id.png
./usr/share/icons/hicolor/scalable/apps/$app_id.svg
./usr/share/man/man1/CorviluxTest.1.gz
./usr/share/metainfo/$app_id.metainfo.xml"
[ "$files" = "$expected" ] || fail "package contents differ:"$'\n'"$files"

# udev reads the rule from where Debian's packages keep theirs; root's, readable by all.
rule=$(dpkg -c "$deb" | grep -E ' \./usr/lib/udev/rules\.d/70-corviluxtest\.rules$')
echo "udev rule: $rule"
[[ $rule == "-rw-r--r-- root/root "* ]] || fail "dpkg -c lists no udev rule of mode 644 and owner root"
# The script that applies it to the boards plugged in before, as dpkg runs it.
postinst=$(dpkg-deb --ctrl-tarfile "$deb" | tar -tvf - ./postinst 2>/dev/null)
[[ $postinst == "-rwxr-xr-x root/root "* ]] || fail "no executable postinst: $postinst"

# The changelog is written by hand: a new version needs a new entry.
version=$(dpkg-deb --field "$deb" Version)
logged=$(dpkg-deb --fsys-tarfile "$deb" | tar -xO ./usr/share/doc/corviluxtest/changelog.gz |
    gzip -dc | dpkg-parsechangelog -l - -S Version)
[ "$logged" = "$version" ] ||
    fail "the changelog's latest entry is $logged, the package is $version (data/debian/changelog)"
