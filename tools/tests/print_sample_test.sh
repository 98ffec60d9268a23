#!/bin/sh
# The README's print commands as a user runs them, on the main job's machine
# (scripts/sample-printers.sh): a wrong option is refused, named, before anything changes; the
# job options are the job's and leave the printer's settings alone; each language's job keeps a
# file of its own that a later print leaves alone; a printer named after no model prints
# PCL5e; the machine's settings are printed.
#
#   print_sample_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"
print() { "$SOURCE/scripts/print-sample.sh" "$@" >"$WORK/print.log" 2>&1; }
# pages: the pages the last print named.
pages() { grep -c "^  page: " "$WORK/print.log" || true; }
grep -q "^the machine: ZO_STORE=$ZO_STORE ZO_ROOT=$ZO_ROOT$" "$WORK/setup.log" ||
  fail "the machine's settings are not printed: $(tail -n 3 "$WORK/setup.log")"

# Each language's job in its own file: after the four prints every file still holds its
# language, and the paths printed are those files.
for language in pdf zpdl pclxl pcl5e; do
  print --language "$language" --document letter || fail "$language: $(cat "$WORK/print.log")"
  grep "^M420DN: " "$WORK/print.log" | sed 's/^M420DN: \([^ ]*\).*/\1/' >"$WORK/$language.path"
done
for case in "pdf M420DN.pdf %PDF-" "zpdl M420DN.ps %!PS-Adobe-3.0" "pclxl M420DN.pxl ) HP-PCL XL" \
  "pcl5e M420DN.pcl @PJL ENTER LANGUAGE=PCL"; do
  set -- $case
  language=$1 file=$2
  shift 2
  [ "$(cat "$WORK/$language.path")" = "$WORK/$file" ] ||
    fail "$language: the print names $(cat "$WORK/$language.path"), not $WORK/$file"
  grep -aqF "$*" "$WORK/$file" 2>/dev/null || fail "$language: $file does not hold a $language job after the other prints"
done
# What the prints wrote, the jobs and their pages, is the owner's only.
for file in "$WORK"/M420DN.* "$WORK"/pages/*.png; do
  [ "$(stat -c %a "$file")" = 600 ] || fail "$file is mode $(stat -c %a "$file"), not the owner's only"
done

# A wrong option, one given twice and options that do not go together change nothing and print
# nothing: the printer's settings and the port's last job stay, and the message names the
# option (exit 2). M420DN has no duplex unit: a duplex or a booklet is refused on it.
# state: the printer's settings and the port's files.
state() {
  zoadmin get-options M420DN
  cat "$ZO_ROOT"/out/* | cksum
}
state >"$WORK/state.before"
while IFS='|' read -r args named; do
  eval "set -- $args"
  rc=0
  print --printer M420DN "$@" || rc=$?
  if [ "$rc" = 0 ]; then
    fail "$args: accepted"
  elif [ "$rc" != 2 ]; then
    fail "$args: exit $rc, not 2: $(cat "$WORK/print.log")"
  elif ! grep -q -e "$named" "$WORK/print.log"; then
    fail "$args: the message does not name $named: $(cat "$WORK/print.log")"
  fi
  state | cmp -s - "$WORK/state.before" || fail "$args: the printer's settings or the port's file changed"
done <<'EOF'
--language pclxl --pages 0|--pages
--language pclxl --pages -1|--pages
--language pclxl --pages abc|--pages
--pages ''|--pages
--copies 3 --duplex sideways|--duplex
--language zpdl --pages-per-sheet 3|--pages-per-sheet
--pdf-security aes-128 --user-password same --owner-password same|--user-password and --owner-password
--owner-password fine --user-password 'seventeen letters'|--user-password
--pdf-security aes-257 --copies 2|--pdf-security
--language zpdl --frobnicate 1|--frobnicate
--language zpdl --copies|--copies
--booklet on --pages-per-sheet 4|--booklet on and --pages-per-sheet 4 do not go together
--booklet on --duplex off|--booklet on and --duplex off do not go together
--language pclxl --duplex long-edge|--duplex long-edge: the printer M420DN has no duplex unit installed
--booklet on|--booklet on: the printer M420DN has no duplex unit installed
--copies 2 --copies 3|--copies is given twice
--language zpdl --language pdf|--language is given twice
EOF

# The job options are the job's: the README's examples one after the other, each printing as
# asked, the printer's settings as before.
print --printer C750MF --pages 6 --pages-per-sheet 4 --duplex long-edge --copies 2
[ "$(pages)" = 2 ] || fail "6 pages 4-up: $(pages) sides, not 2: $(cat "$WORK/print.log")"
print --printer C750MF --booklet on
[ "$(pages)" = 2 ] || fail "booklet on: $(pages) sides, not 2: $(cat "$WORK/print.log")"
print --printer C750MF --booklet off
[ "$(pages)" = 3 ] || fail "booklet off after a booklet: $(pages) sides, not 3: $(cat "$WORK/print.log")"
print --printer M420DN --pdf-security aes-256 --user-password 'open me' --owner-password 'owner'
[ "$(pages)" = 3 ] || fail "the secured sample after the 4-up job: $(pages) sides, not 3: $(cat "$WORK/print.log")"
grep -v -e "^pdf-" -e "^language" -e "^ *[0-9]" "$WORK/state.before" >"$WORK/plain.before"
zoadmin get-options M420DN | grep -v -e "^pdf-" -e "^language" | cmp -s - "$WORK/plain.before" ||
  fail "the job options changed the printer's settings: $(zoadmin get-options M420DN)"

# A printer named after no model, on a sample port of its own, prints PCL5e; one on another
# kind of port is refused with the reason.
zoadmin add-port Office_FILE: file 'C:\out\Office.prn' >/dev/null
zoadmin add-port OfficeTcp tcp 127.0.0.1 >/dev/null
for case in "Office Office_FILE:" "Remote OfficeTcp"; do
  set -- $case
  zoadmin add-printer "$1" --driver "Zembria Orlo Printer Driver" --port "$2" --data-file "$BUILD/models/M420DN.MDX" >/dev/null
  zoadmin initialize-printer "$1" >/dev/null
  zoadmin add-module-record "$1" Render VZRFQX64.dll CRndrF >/dev/null
done
print --printer Office --language pcl5e --document letter || fail "PCL5e on Office: $(cat "$WORK/print.log")"
[ "$(pages)" = 1 ] || fail "PCL5e on Office: $(pages) pages, not 1"
if print --printer Remote --language pcl5e --document letter; then fail "a printer on a TCP port accepted"; fi
grep -q "Remote does not print to a sample file port.*port=OfficeTcp" "$WORK/print.log" ||
  fail "a printer on a TCP port: $(cat "$WORK/print.log")"

[ "$failures" = 0 ] || exit 1
echo "print-sample.sh: options checked first, job options per job, one file per language"
