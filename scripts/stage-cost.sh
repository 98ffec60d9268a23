# Sourced by the test command's scripts: the CPU time (user and system, of the script and of
# every program it waited for) and the wall time of each stage, printed when the stage ends.
#   stage_begin <name>   starts a stage (ending the one before)
#   stage_end            ends the current stage and prints its line
#   stage_total <name>   prints the cost of the whole script so far
# Each line reads "cost <name>: <cpu> CPU-minutes, <wall> minutes".

_stage_name=""
_stage_start=$(date +%s)
_stage_file=$(mktemp)
trap 'rm -f "$_stage_file"' EXIT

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
