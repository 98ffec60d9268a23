#!/bin/sh
# The print queue through zoadmin on the main job's machine (scripts/sample-printers.sh): a
# job whose delivery failed (its port's folder is gone) is listed with status error and keeps
# its spool file; restart-job fails again while the port still fails, and delivers it once
# the folder is back; cancel-job and delete-job remove failed jobs and their spool files; an
# unknown printer, an unknown job and a bad job id are named in the error.
#
#   zoadmin_jobs_test.sh <build folder>
set -eu
SOURCE=$(cd "$(dirname "$0")/../.." && pwd)
. "$SOURCE/tools/tests/sample_machine.sh"

printer=M420DN
out="$ZO_ROOT/out"
spool="$WORK/machine/spool"
# Prints one page of the sample while the port's folder is gone: the delivery fails.
print_failing() {
  rm -rf "$out"
  if "$BUILD/bin/printhost" --quiet --pages 1 --name "$1" "$printer" >"$WORK/host.log" 2>&1; then
    fail "printing '$1' to a port whose folder is gone succeeded"
  fi
}
# The id of the listed job of that document.
job_of() { zoadmin list-jobs "$printer" | awk -F '\t' -v doc="document=$1" '$2 == doc { print $1 }'; }

print_failing "Quarterly report"
zoadmin list-jobs "$printer" >"$WORK/jobs.txt"
id=$(job_of "Quarterly report")
[ -n "$id" ] || fail "the failed job is not listed: $(cat "$WORK/jobs.txt")"
line=$(grep "^$id	" "$WORK/jobs.txt" || true)
echo "$line" | grep -q "	status=error	" || fail "the failed job's status is not error: $line"
echo "$line" | grep -Eq "	size=[1-9][0-9]*	pages=1	submitted=20[0-9][0-9]-[01][0-9]-[0-3][0-9]T[0-9:]{8}Z	user=" ||
  fail "the failed job's size, pages or time are not listed: $line"
[ -s "$spool/$id.spl" ] || fail "the failed job's spool file is gone"

# Restarted while the port still fails: it fails again, saying why, and stays.
if zoadmin restart-job "$printer" "$id" >"$WORK/restart.txt" 2>&1; then fail "restarting to a failing port succeeded"; fi
grep -q "restarting job $id of $printer: the folder of the port's file or of the output file does not exist" "$WORK/restart.txt" ||
  fail "the failed restart does not say why: $(cat "$WORK/restart.txt")"
job_of "Quarterly report" | grep -qx "$id" || fail "the job left the queue after a failed restart"

# The port works again: the job is delivered, leaves the queue and its spool file goes.
mkdir -p "$out"
zoadmin restart-job "$printer" "$id" >"$WORK/restart.txt" 2>&1 || fail "restart-job failed: $(cat "$WORK/restart.txt")"
grep -qx "delivered again job $id of $printer" "$WORK/restart.txt" || fail "restart-job says: $(cat "$WORK/restart.txt")"
[ "$(head -c 5 "$out/$printer.prn" 2>/dev/null)" = "%PDF-" ] || fail "the restarted job did not reach the port's file"
[ -z "$(job_of "Quarterly report")" ] || fail "the delivered job is still listed"
[ ! -e "$spool/$id.spl" ] || fail "the delivered job's spool file is left"

# Failed jobs cancelled and deleted: no job and no spool file is left.
print_failing "First draft"
print_failing "Second draft"
first=$(job_of "First draft") second=$(job_of "Second draft")
[ -n "$first" ] && [ -n "$second" ] || fail "the failed drafts are not listed"
[ -s "$spool/$first.spl" ] && [ -s "$spool/$second.spl" ] || fail "the failed drafts have no spool files"
zoadmin cancel-job "$printer" "$first" | grep -qx "cancelled job $first of $printer" || fail "cancel-job failed"
zoadmin delete-job "$printer" "$second" | grep -qx "deleted job $second of $printer" || fail "delete-job failed"
[ "$(zoadmin list-jobs "$printer")" = "no jobs in the queue of $printer" ] ||
  fail "jobs are left, or the empty queue is not said: $(zoadmin list-jobs "$printer")"
[ -z "$(ls -A "$spool")" ] || fail "spool files are left: $(ls -A "$spool")"

# Errors name what failed.
expect_error() {
  code=$1 pattern=$2
  shift 2
  rc=0
  zoadmin "$@" >"$WORK/error.txt" 2>&1 || rc=$?
  [ "$rc" = "$code" ] || fail "zoadmin $*: exit $rc, not $code"
  grep -q "$pattern" "$WORK/error.txt" || fail "zoadmin $*: says '$(cat "$WORK/error.txt")', not '$pattern'"
}
expect_error 1 "opening printer Nowhere: no such printer" list-jobs Nowhere
expect_error 1 "opening printer Nowhere: no such printer" delete-job Nowhere 1
expect_error 1 "printer $printer has no job 99999" cancel-job "$printer" 99999
expect_error 1 "printer $printer has no job $first" restart-job "$printer" "$first"
expect_error 2 "not a job id: first" delete-job "$printer" first

if [ "$failures" -ne 0 ]; then
  echo "$failures failure(s)" >&2
  exit 1
fi
echo "the print queue through zoadmin: listed, restarted, cancelled and deleted"
