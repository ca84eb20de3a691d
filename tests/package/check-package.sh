#!/usr/bin/env bash
# Installs the package into a temporary root and tries what a user gets: the programs run
# from there, the admin tool writes a demo folder, the desktop entry is valid.
#   tests/package/check-package.sh PACKAGE.deb
set -euo pipefail
deb=$1
root=$(mktemp -d)
trap 'rm -rf "$root"' EXIT
passed=0
failed=0
check() {
  local name=$1
  shift
  if "$@" >"$root/last.log" 2>&1; then
    passed=$((passed + 1))
    echo "ok: $name"
  else
    failed=$((failed + 1))
    echo "FALLITO: $name"
    sed 's/^/    /' "$root/last.log"
  fi
}
dpkg -x "$deb" "$root/inst"
export QT_QPA_PLATFORM=offscreen
check "il pacchetto dipende dalle librerie Qt" sh -c "dpkg-deb -f '$deb' Depends | grep -q libqt6widgets6"
check "programmi installati" test -x "$root/inst/usr/bin/brevandia" -a -x "$root/inst/usr/bin/brevandia-admin"
check "brevandia-admin --help" sh -c "'$root/inst/usr/bin/brevandia-admin' --help | grep -q 'Uso'"
check "brevandia-admin demo" "$root/inst/usr/bin/brevandia-admin" demo "$root/demo"
check "la cartella dimostrativa ha registro e immagini" test -f "$root/demo/agg.ini" -a -f "$root/demo/images/Logo.jpg"
check "voce del menu valida" desktop-file-validate "$root/inst/usr/share/applications/brevandia.desktop"
check "icona in SVG e PNG" test -f "$root/inst/usr/share/icons/hicolor/scalable/apps/brevandia.svg" -a -f "$root/inst/usr/share/icons/hicolor/48x48/apps/brevandia.png"
check "brevandia --version" sh -c "'$root/inst/usr/bin/brevandia' --version | grep -q '^brevandia [0-9]'"
check "brevandia --help" sh -c "'$root/inst/usr/bin/brevandia' --help | grep -q -- '--cartella'"
check "pagine di manuale" test -f "$root/inst/usr/share/man/man1/brevandia.1.gz" -a -f "$root/inst/usr/share/man/man1/brevandia-admin.1.gz"
check "copyright, changelog e guida" test -f "$root/inst/usr/share/doc/brevandia/copyright" -a -f "$root/inst/usr/share/doc/brevandia/changelog.gz" -a -f "$root/inst/usr/share/doc/brevandia/guida.md" -a -f "$root/inst/usr/share/doc/brevandia/img/aggiorna.png"
if command -v lintian >/dev/null; then
  # Errors fail the check; warnings are printed for the record.
  check "lintian senza errori" sh -c "lintian --no-tag-display-limit '$deb' | tee /dev/stderr | { ! grep -q '^E:'; }"
fi
echo "$passed passed, $failed failed"
[ "$failed" -eq 0 ]
