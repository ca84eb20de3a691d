#!/usr/bin/env bash
# Exports one year of a register to .ods and CSV with brevandia-admin, opens the .ods in
# LibreOffice (soffice --headless --convert-to csv, every sheet) and checks each sheet against
# the program's own CSV of the same table: the same number of rows, and the same texts in
# every cell where both hold a text (numbers and dates are compared as numbers and days).
# Prints the sizes of the .ods and of the CSV files.
#
# Usage: bench/ods_in_libreoffice.sh [--install] BUILD_DIR REGISTER.sqlite YEAR
#   --install  installs libreoffice-calc-nogui first (through scripts/deps, with apt-get)
# The register is copied first; the copy is the one exported.
set -euo pipefail
root=$(cd "$(dirname "$0")/.." && pwd)
if [ "${1:-}" = "--install" ]; then
  shift
  "$root/scripts/deps" libreoffice-calc-nogui
fi
if [ $# -ne 3 ]; then
  echo "Uso: $0 [--install] BUILD_DIR REGISTRO.sqlite ANNO" >&2
  exit 2
fi
build=$1 register=$2 year=$3
command -v soffice >/dev/null || { echo "soffice non c'è: rilanciare con --install" >&2; exit 2; }

work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
cp "$register" "$work/registro.sqlite"
printf '[db_remoto]\r\nprov_conn=SQLite\r\nip_conn=./\r\ndb_conn=registro.sqlite\r\nuid_conn=Admin\r\n[rendiconto]\r\nluogo=Prova\r\n' >"$work/agg.ini"

start=$(date +%s.%N)
"$build/tools/brevandia-admin" export --config "$work/agg.ini" --year "$year" --to "$work/export" >/dev/null
exported=$(date +%s.%N)
ods="$work/export/Registro $year.ods"
# 44,34,76: comma, double quote, UTF-8; the ninth token writes cells as shown (the file's own
# number styles); the last, -1, writes every sheet as NAME-SHEET.csv.
HOME="$work/home" soffice --headless --calc \
  --convert-to 'csv:Text - txt - csv (StarCalc):44,34,76,1,,0,false,true,true,false,false,-1' \
  --outdir "$work/libreoffice" "$ods" >/dev/null 2>&1
converted=$(date +%s.%N)

printf 'register %s, year %s\n' "$register" "$year"
printf 'export %.2f s; LibreOffice opened and converted the .ods in %.2f s\n' \
  "$(echo "$exported - $start" | bc)" "$(echo "$converted - $exported" | bc)"
printf '.ods %.1f MB; CSV files %.1f MB\n' \
  "$(echo "$(stat -c %s "$ods") / 1000000" | bc -l)" \
  "$(echo "$(cat "$work/export/"*.csv | wc -c) / 1000000" | bc -l)"

python3 - "$work/export" "$work/libreoffice" "$year" <<'EOF'
import csv, datetime, glob, os, re, sys

ours_folder, theirs_folder, year = sys.argv[1:4]

def rows(path, delimiter=None):
    with open(path, newline='', encoding='utf-8-sig') as f:
        text = f.read()
    if delimiter is None:
        delimiter = csv.Sniffer().sniff(text.splitlines()[0], delimiters=';,\t').delimiter
    return list(csv.reader(text.splitlines(keepends=True), delimiter=delimiter))

def number(cell):
    # 1.234,50 (Italian), 1234.5, 40 € : the value, or None when the cell is not a number.
    text = cell.replace('\u20ac', '').replace('\xa0', '').strip()
    if re.fullmatch(r'-?\d{1,3}(\.\d{3})*(,\d+)?|-?\d+(,\d+)?', text):
        return float(text.replace('.', '').replace(',', '.'))
    if re.fullmatch(r'-?\d+(\.\d+)?', text):
        return float(text)
    return None

def day(cell):
    for form in ('%d/%m/%Y', '%Y-%m-%d', '%m/%d/%y', '%d/%m/%y'):
        try:
            return datetime.datetime.strptime(cell.strip(), form).date()
        except ValueError:
            pass
    return None

def as_shown_here(cell):
    # LibreOffice runs in the C locale here: its grouping and decimal marks are "1,234.50"
    # where ours are "1234,50"; days and hours come as the file's own styles show them.
    if re.fullmatch(r'-?\d{1,3}(,\d{3})*\.\d+|-?\d{1,3}(,\d{3})+', cell):
        return cell.replace(',', '').replace('.', ',')
    return cell

def same(a, b):
    b = as_shown_here(b)
    if a == b:
        return True
    if number(a) is not None and number(b) is not None:
        return abs(number(a) - number(b)) < 0.005
    return False

failures = 0
for ours_path in sorted(glob.glob(os.path.join(ours_folder, '*.csv'))):
    sheet = os.path.basename(ours_path)[:-4].split(' - ', 1)[-1]
    theirs_path = os.path.join(theirs_folder, 'Registro %s-%s.csv' % (year, sheet))
    if not os.path.exists(theirs_path):
        print('%-10s no sheet of this name in what LibreOffice wrote: %s' %
              (sheet, sorted(os.listdir(theirs_folder))))
        failures += 1
        continue
    ours, theirs = rows(ours_path), rows(theirs_path, ',')
    cells = differing = 0
    first_difference = None
    for r, (a, b) in enumerate(zip(ours, theirs)):
        for c, (x, y) in enumerate(zip(a, b)):
            cells += 1
            if not same(x, y):
                differing += 1
                first_difference = first_difference or (r + 1, c + 1, x, y)
    verdict = 'same' if len(ours) == len(theirs) and differing == 0 else 'DIFFERENT'
    if verdict != 'same':
        failures += 1
    print('%-10s %s: %d rows in our CSV, %d in LibreOffice\'s; %d cells compared, %d differ%s' %
          (sheet, verdict, len(ours), len(theirs), cells, differing,
           '' if not first_difference else ' (first at row %d, column %d: %r against %r)' %
           first_difference))
sys.exit(1 if failures else 0)
EOF
