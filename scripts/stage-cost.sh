# Sourced by the test command's scripts: the CPU time (user and system, of the script and of
# every program it waited for) and the wall time of each stage, printed when the stage ends.
#   stage_begin <name>          starts a stage (ending the one before)
#   stage_end                   ends the current stage and prints its line
#   stage_total <name>          prints the cost of the whole script so far
#   stage_at_exit <command>     runs the command (a shell text, evaluated then with the
#                               script's variables; $1... are not the script's there) when the
#                               script exits, however it exits: what a stage leaves behind is
#                               removed even when a later stage fails
#   stage_total_at_exit <name>  prints the cost of the whole script when it exits, however it
#                               exits (after the commands of stage_at_exit)
# Each line reads "cost <name>: <cpu> CPU-minutes, <wall> minutes". A script that stops in a
# stage (a command that fails under set -e, an interrupt) still prints that stage's line, its
# name followed by "(failed, exit <status>)", and exits with the status it stopped with.

_stage_name=""
_stage_start=$(date +%s)
_stage_file=$(mktemp)
_stage_exit_commands=""
_stage_total_name=""

# CPU seconds used so far by the shell and the programs it waited for. "times" runs in this
# shell (in a subshell it would count only the subshell's children).
_stage_cpu() {
  awk '{ for (i = 1; i <= NF; i++) { split($i, t, "m"); sub("s", "", t[2]); s += t[1] * 60 + t[2] } }
       END { printf "%.2f", s }' "$_stage_file"
}

stage_begin() {
  [ -z "$_stage_name" ] || stage_end
  _stage_name=$1
  times >"$_stage_file"
  _stage_cpu0=$(_stage_cpu)
  _stage_wall0=$(date +%s)
}

stage_end() {
  [ -n "$_stage_name" ] || return 0
  times >"$_stage_file"
  awk -v name="$_stage_name" -v c0="$_stage_cpu0" -v c1="$(_stage_cpu)" -v w0="$_stage_wall0" -v w1="$(date +%s)" \
    'BEGIN { printf "cost %s: %.2f CPU-minutes, %.2f minutes\n", name, (c1 - c0) / 60, (w1 - w0) / 60 }'
  _stage_name=""
}

stage_total() {
  stage_end
  times >"$_stage_file"
  awk -v name="$1" -v c1="$(_stage_cpu)" -v w0="$_stage_start" -v w1="$(date +%s)" \
    'BEGIN { printf "cost %s: %.2f CPU-minutes, %.2f minutes\n", name, c1 / 60, (w1 - w0) / 60 }'
}

stage_at_exit() {
  _stage_exit_commands="$_stage_exit_commands
$1"
}

stage_total_at_exit() {
  _stage_total_name=$1
}

_stage_exit() {
  _stage_status=$1
  # The commands run whatever fails among them; set -e would end the handler at the first.
  set +e
  if [ -n "$_stage_name" ] && [ "$_stage_status" -ne 0 ]; then
    _stage_name="$_stage_name (failed, exit $_stage_status)"
  fi
  stage_end
  eval "$_stage_exit_commands"
  [ -z "$_stage_total_name" ] || stage_total "$_stage_total_name"
  rm -f "$_stage_file"
  exit "$_stage_status"
}

trap '_stage_exit $?' EXIT
# An interrupted script exits through the handler too, with the shell's status for the signal.
trap 'exit 129' HUP
trap 'exit 130' INT
trap 'exit 143' TERM
