#!/usr/bin/env bash
# A Slurm array job that renders a sequence as chunks, one per array task,
# with tintlathe-render --task K/N; the tasks share nothing but the output
# folder, and nt is taken from the whole MIN..MAX range, so the frames are
# those of one long run. Installed as /usr/share/tintlathe/scripts/slurm-render.sh.
#
#   mkdir -p out
#   sbatch --array=0-39 slurm-render.sh anim.txt 0 1000 out/frame0000.png --width 1920 --height 1080
#
# Any array works (0-39, 1-79:2, 0,2,4,6, 3,8-12): N is the number of array
# tasks and task K the position of SLURM_ARRAY_TASK_ID among them. Each task
# checks its chunk with --missing when it is done and fails when a frame is
# not a complete image. Then
#
#   slurm-render.sh --check --chunks 40 anim.txt 0 1000 out/frame0000.png --width 1920 --height 1080
#
# (by hand, or as sbatch --dependency=afterany:JOBID) lists the frames still
# missing and prints the sbatch line that renders exactly their chunks again:
# with --chunks N the array task IDs are the chunk numbers 0..N-1 themselves.
#
# An irregular list (1,5,6) gives no position through Slurm's variables; it is
# read from SBATCH_ARRAY_INX when the array was given that way
# (SBATCH_ARRAY_INX=1,5,6 sbatch slurm-render.sh ...), else from scontrol.
# Set TINTLATHE_RENDER to the renderer's path when it is not on PATH.
#SBATCH --job-name=tintlathe-render
#SBATCH --cpus-per-task=4
set -euo pipefail
renderer=${TINTLATHE_RENDER:-tintlathe-render}

usage() {
  echo "usage: sbatch --array=SPEC $0 [--chunks N] SCRIPT MIN MAX OUTPUT [renderer options...]" >&2
  echo "       $0 --check --chunks N SCRIPT MIN MAX OUTPUT [renderer options...]" >&2
  exit 2
}

check=false chunks=""
while [[ $# -gt 0 ]]; do
  case $1 in
    --check) check=true; shift ;;
    --chunks) [[ $# -ge 2 ]] || usage; chunks=$2; shift 2 ;;
    --chunks=*) chunks=${1#--chunks=}; shift ;;
    *) break ;;
  esac
done
[[ $# -ge 4 ]] || usage
script=$1 min=$2 max=$3 output=$4
shift 4
whole='^[0-9]+$'
if [[ -n $chunks ]] && ! [[ $chunks =~ $whole && $chunks -ge 1 ]]; then
  echo "slurm-render.sh: --chunks must be a whole number of at least 1, not \"$chunks\"" >&2
  exit 2
fi

# Where this script was submitted from: inside a job, $0 is Slurm's copy.
self=$0
if [[ -n ${SLURM_JOB_ID:-} ]] && command -v scontrol >/dev/null; then
  submitted=$(scontrol show job "$SLURM_JOB_ID" 2>/dev/null | sed -n 's/^ *Command=\([^ ]*\).*/\1/p' | head -n 1)
  [[ -n $submitted && -f $submitted ]] && self=$submitted
fi

me=$(basename "$self")

# The command that renders chunks $1 (a comma list) of $2 again.
resubmit_line() {
  printf 'sbatch --array=%s %q --chunks %s' "$1" "$self" "$2"
  shift 2
  printf ' %q' "$script" "$min" "$max" "$output" "$@"
  echo
}

if $check; then
  [[ -n $chunks ]] || { echo "$me: --check needs --chunks N, the number of chunks the array rendered" >&2; exit 2; }
  failed=()
  for ((k = 0; k < chunks; k++)); do
    status=0
    "$renderer" --missing --min "$min" --max "$max" --task "$k/$chunks" -o "$output" "$@" 2>/dev/null || status=$?
    case $status in
      0) ;;
      1) failed+=("$k") ;;
      *) "$renderer" --missing --min "$min" --max "$max" --task "$k/$chunks" -o "$output" "$@" >/dev/null; exit 2 ;;
    esac
  done
  if [[ ${#failed[@]} -eq 0 ]]; then
    echo "all $chunks chunks complete: frames $min to $((max - 1))" >&2
    exit 0
  fi
  list=$(IFS=,; echo "${failed[*]}")
  echo "${#failed[@]} of $chunks chunks have frames missing or incomplete (listed above); render them again with:" >&2
  resubmit_line "$list" "$chunks" "$@" >&2
  exit 1
fi

: "${SLURM_ARRAY_TASK_ID:?run this as a Slurm array job (sbatch --array=...), or with --check}"
id=$SLURM_ARRAY_TASK_ID

# Every ID of an array spec such as 0-38:2,41,50-52%4, one per line, sorted.
expand_spec() {
  local item first last step
  local -a items
  IFS=, read -ra items <<<"${1%%\%*}"
  for item in "${items[@]}"; do
    if [[ $item =~ ^([0-9]+)(-([0-9]+)(:([0-9]+))?)?$ ]]; then
      first=${BASH_REMATCH[1]} last=${BASH_REMATCH[3]:-${BASH_REMATCH[1]}} step=${BASH_REMATCH[5]:-1}
      ((step > 0)) || return 1
      seq "$first" "$step" "$last"
    else
      return 1
    fi
  done | sort -n -u
}

# The position of $id in the list on standard input that holds exactly
# SLURM_ARRAY_TASK_COUNT IDs; fails when it is not such a list.
position_in() {
  local -a ids
  mapfile -t ids
  [[ ${#ids[@]} -eq $SLURM_ARRAY_TASK_COUNT ]] || return 1
  local i
  for i in "${!ids[@]}"; do
    [[ ${ids[$i]} -eq $id ]] && { echo "$i"; return 0; }
  done
  return 1
}

if [[ -n $chunks ]]; then
  # Resubmissions: the task IDs are the chunk numbers.
  n=$chunks k=$id
  if ((k >= n)); then
    echo "$me: array task $id is no chunk of $n (with --chunks the IDs are 0 to $((n - 1)))" >&2
    exit 2
  fi
else
  n=${SLURM_ARRAY_TASK_COUNT:?} lo=${SLURM_ARRAY_TASK_MIN:?} hi=${SLURM_ARRAY_TASK_MAX:?}
  step=${SLURM_ARRAY_TASK_STEP:-1}
  k=""
  # A range with a step (0-38:2) is all Slurm's variables describe; a list
  # such as 0,2,4,6 comes with STEP 1 and a MAX that does not fit it.
  if ((step > 0 && lo + (n - 1) * step == hi && (id - lo) % step == 0)); then
    k=$(((id - lo) / step))
  elif [[ -n ${SBATCH_ARRAY_INX:-} ]]; then
    k=$(expand_spec "$SBATCH_ARRAY_INX" | position_in) || k=""
  else
    # The array's records: the pending rest and each task that has started.
    k=$(scontrol show job "${SLURM_ARRAY_JOB_ID:?}" 2>/dev/null | grep -o 'ArrayTaskId=[^ ]*' | cut -d= -f2 \
          | while read -r spec; do expand_spec "$spec"; done | sort -n -u | position_in) || k=""
  fi
  if [[ -z $k ]]; then
    echo "$me: cannot tell which of the $n tasks task $id is (an irregular --array list whose tasks Slurm no" \
         "longer lists); submit the list as SBATCH_ARRAY_INX=LIST sbatch $self ..., or number the tasks" \
         "0 to $((n - 1)) and add --chunks $n" >&2
    exit 2
  fi
fi

mkdir -p "$(dirname "$output")"
echo "array task $id: chunk $k of $n (--task $k/$n)"
status=0
"$renderer" "$script" --min "$min" --max "$max" --task "$k/$n" -o "$output" "$@" || status=$?
# A status of 1 is a script error with the images written: check them too.
if ((status > 1)); then
  echo "$me: the renderer ended with status $status; render this chunk again with:" >&2
  resubmit_line "$k" "$n" "$@" >&2
  exit "$status"
fi
if ! "$renderer" --missing --min "$min" --max "$max" --task "$k/$n" -o "$output" "$@" >&2; then
  echo "$me: chunk $k of $n has frames missing or incomplete; render it again with:" >&2
  resubmit_line "$k" "$n" "$@" >&2
  exit 1
fi
exit "$status"
