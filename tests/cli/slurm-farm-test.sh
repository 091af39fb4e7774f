#!/usr/bin/env bash
# The Slurm recipe on a one-node Slurm of its own (munged, slurmctld and
# slurmd on loopback, keys, state and logs in a temporary folder): a stepped
# array (0-38:2) and a list (0,2,4,6) each render the whole range, byte for
# byte as one --sequence run; frames then lost are found by --check and
# rendered again by the sbatch line it prints.
# Exits 77 (skipped) where Slurm is not installed or cannot start here.
# Usage: slurm-farm-test.sh RENDERER SOURCE_DIR
set -euo pipefail
renderer=$(realpath "$1")
source_dir=$(realpath "$2")
recipe="$source_dir/scripts/slurm-render.sh"

skip() { echo "SKIPPED: $*"; exit 77; }
[[ $(id -u) -eq 0 ]] || skip "a private Slurm needs root (slurmd runs jobs as their user)"
for tool in munged mungekey slurmctld slurmd sbatch squeue scontrol sinfo scancel python3; do
  command -v "$tool" >/dev/null || skip "$tool is missing (scripts/install-deps.sh installs slurm-wlm and munge)"
done

work=$(mktemp -d)
pids=()
cleanup() {
  if [[ -n ${SLURM_CONF:-} && -f $SLURM_CONF ]]; then
    scancel --quiet --full "--clusters=tintlathetest" --user=root >/dev/null 2>&1 || true
    for _ in $(seq 50); do
      [[ -z $(squeue -h -o %i 2>/dev/null) ]] && break
      sleep 0.2
    done
  fi
  local pid
  for pid in "${pids[@]}"; do kill "$pid" 2>/dev/null || true; done
  for pid in "${pids[@]}"; do wait "$pid" 2>/dev/null || true; done
  rm -rf "$work"
}
trap cleanup EXIT
show_logs() {
  local log
  for log in "$work"/log/*; do echo "== $log"; tail -n 20 "$log"; done
}

mkdir -p "$work"/{munge,state,spool,log,run,jobs}
chmod 700 "$work/munge"
mungekey --create --keyfile="$work/munge/munge.key"
munged --foreground --force --socket="$work/munge/socket" --key-file="$work/munge/munge.key" \
  --log-file="$work/log/munged.log" --pid-file="$work/run/munged.pid" --seed-file="$work/munge/seed" \
  >"$work/log/munged.out" 2>&1 &
pids+=($!)

free_port() { python3 -c 'import socket; s = socket.socket(); s.bind(("127.0.0.1", 0)); print(s.getsockname()[1])'; }
node=$(hostname -s)
cpus=$(nproc)
cat >"$work/slurm.conf" <<CONF
ClusterName=tintlathetest
SlurmctldHost=$node(127.0.0.1)
SlurmctldPort=$(free_port)
SlurmdPort=$(free_port)
SlurmUser=root
SlurmdUser=root
AuthType=auth/munge
AuthInfo=socket=$work/munge/socket
CredType=cred/munge
StateSaveLocation=$work/state
SlurmdSpoolDir=$work/spool
SlurmctldPidFile=$work/run/slurmctld.pid
SlurmdPidFile=$work/run/slurmd.pid
SlurmctldLogFile=$work/log/slurmctld.log
SlurmdLogFile=$work/log/slurmd.log
ProctrackType=proctrack/linuxproc
TaskPlugin=task/none
SelectType=select/cons_tres
SelectTypeParameters=CR_CPU
JobAcctGatherType=jobacct_gather/none
AccountingStorageType=accounting_storage/none
MpiDefault=none
ReturnToService=2
NodeName=$node NodeAddr=127.0.0.1 CPUs=$cpus State=UNKNOWN
PartitionName=farm Nodes=$node Default=YES MaxTime=INFINITE State=UP
CONF
export SLURM_CONF="$work/slurm.conf"
for _ in $(seq 50); do [[ -S $work/munge/socket ]] && break; sleep 0.1; done
[[ -S $work/munge/socket ]] || { show_logs; skip "munged did not start"; }
slurmctld -D -i -f "$SLURM_CONF" >"$work/log/slurmctld.out" 2>&1 &
pids+=($!)
slurmd -D -N "$node" -f "$SLURM_CONF" >"$work/log/slurmd.out" 2>&1 &
pids+=($!)
ready=false
for _ in $(seq 150); do
  [[ $(sinfo -h -o %T 2>/dev/null) == idle ]] && { ready=true; break; }
  sleep 0.2
done
$ready || { show_logs; skip "slurmctld and slurmd did not come up on loopback"; }
echo "private Slurm up: node $node, $cpus CPUs"

cd "$work"
cat >anim.txt <<'SCRIPT'
return nx * 255, ny * 255 * nt, (seqIndex * 37) % 256
SCRIPT
opts=(--width 24 --height 16 --image-a None --image-b None --table None)
min=3 max=48  # 45 frames: 20 tasks split them 3,3,3,3,3,2,...
mkdir whole
"$renderer" anim.txt --min $min --max $max --sequence -o whole/frame0000.png "${opts[@]}"
export TINTLATHE_RENDER="$renderer"

# sbatch with the test's settings; waits for the whole array. $1 names the
# job's log folder under jobs/.
submit() {
  local name=$1
  shift
  mkdir -p "jobs/$name"
  timeout 240 sbatch --wait --quiet --cpus-per-task=1 --chdir="$work" --output="$work/jobs/$name/%A_%a.out" "$@"
}

compare() {
  local folder=$1 i name
  for ((i = min; i < max; i++)); do
    name=$(printf "frame%04d.png" "$i")
    cmp "whole/$name" "$folder/$name" || { echo "$folder/$name differs from the single run"; return 1; }
  done
  local count
  count=$(find "$folder" -type f | wc -l)
  [[ $count -eq $((max - min)) ]] || { echo "$folder holds $count files, not $((max - min))"; ls "$folder"; return 1; }
}

status=0
submit stepped --array=0-38:2 "$recipe" anim.txt $min $max stepped/frame0000.png "${opts[@]}" || status=$?
[[ $status -eq 0 ]] || { echo "the stepped array failed ($status)"; cat jobs/stepped/*; show_logs; exit 1; }
compare stepped
echo "stepped array 0-38:2 (20 tasks) matches the single run"
grep -h "chunk" jobs/stepped/* | sort -t' ' -k5n | head -n 3

submit sparse --array=0,2,4,6 "$recipe" anim.txt $min $max sparse/frame0000.png "${opts[@]}" || status=$?
[[ $status -eq 0 ]] || { echo "the sparse array failed ($status)"; cat jobs/sparse/*; show_logs; exit 1; }
compare sparse
echo "sparse array 0,2,4,6 (4 tasks) matches the single run"
grep -h "chunk" jobs/sparse/* | sort

# Lose two frames of different chunks (one gone, one cut short): --check
# names them and prints the sbatch line for exactly their chunks.
rm stepped/frame0010.png
head -c 50 whole/frame0040.png >stepped/frame0040.png
status=0
bash "$recipe" --check --chunks 20 anim.txt $min $max stepped/frame0000.png "${opts[@]}" >check.out 2>check.err \
  || status=$?
cat check.out check.err
[[ $status -eq 1 ]] || { echo "--check ended with $status, not 1"; exit 1; }
[[ $(cat check.out) == $'stepped/frame0010.png\nstepped/frame0040.png' ]] || { echo "--check listed other frames"; exit 1; }
line=$(grep '^sbatch --array=' check.err)
[[ $line == "sbatch --array=2,16 "* ]] || { echo "the resubmission is not for chunks 2 and 16: $line"; exit 1; }
eval "submit resubmitted ${line#sbatch }" || { echo "the resubmission failed"; cat jobs/resubmitted/*; exit 1; }
bash "$recipe" --check --chunks 20 anim.txt $min $max stepped/frame0000.png "${opts[@]}"
compare stepped
[[ $(ls jobs/resubmitted | wc -l) -eq 2 ]] || { echo "the resubmission ran $(ls jobs/resubmitted | wc -l) tasks"; exit 1; }
echo "the resubmitted chunks 2 and 16 made the sequence whole again"
