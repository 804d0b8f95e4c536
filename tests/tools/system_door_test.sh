#!/usr/bin/env bash
# scripts/check-system-door on the player's roads, which must change no
# file outside the places allowed: recorded plays (the title, the options
# changed and kept), the headless runs of the player program (the story
# saved, a replay saved and played, developer files asked for, the lock,
# games with links, the game's folder swapped while it runs), and the
# file-safety tests' attack fixtures in process. Then its
# own test: one write of each family planted outside (a library's writer,
# a spawned program, a raw system call, an io_uring set up) must be named,
# and the same writes inside an allowed folder must pass.
# usage: system_door_test.sh BUILD
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_root/scripts/check-system-door
build=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

# The roads, each a test program and the tests of it that run.
roads=(
  "recorded_plays_tests|*/title:*/options:*/options_kept"
  "player_tests|PlayerRun.AReplay*:PlayerRun.TheFrameLog*:PlayerRun.StartUpRemoves*:PlayerRun.ALock*:StoryRun.PlaysTheFirst*:*/PlayerLinkedGame.*:PlayerRun.StartsPresents*:PlayerRun.TheGamesFolderSwapped*"
  "app_tests|DeveloperFiles*"
  "platform_tests|ConfinedWriteTest.*:WriteFileAtomicTest.*:WriteRace*:MapPathTest.*:InstanceLock*"
)
for road in "${roads[@]}"; do
  program=$build/tests/${road%%|*}
  if [ ! -x "$program" ]; then
    echo "FAILED: $program is not built"; failures=$((failures + 1)); continue
  fi
  if ! python3 "$check" -- "$program" --gtest_filter="${road#*|}" >"$work/road.txt" 2>&1; then
    echo "FAILED: ${road%%|*} changes files outside its places, or fails:"; grep -E '^outside:|FAILED|check-system-door' "$work/road.txt"
    failures=$((failures + 1))
  fi
done

# Its own test.
if ! g++ -std=c++20 -O0 -o "$work/plants" "$(dirname "$0")/plants/system_door_writes.cpp" 2>"$work/plants.log"; then
  echo "FAILED: the plants do not compile:"; cat "$work/plants.log"; exit 1
fi
mkdir -p "$work/outside" "$work/allowed"
for family in library spawn syscall io_uring; do
  target=$work/outside/$family
  out=$(python3 "$check" -- "$work/plants" "$family" "$target" 2>&1); status=$?
  named=$target; [ "$family" = io_uring ] && named="io_uring"
  if [ $status -ne 1 ] || ! grep -q "^outside: .*$named" <<<"$out"; then
    echo "FAILED: a $family write outside was not named (status $status):"; echo "$out"
    failures=$((failures + 1))
  fi
  [ "$family" = io_uring ] && continue
  out=$(python3 "$check" --allow "$work/allowed" -- "$work/plants" "$family" "$work/allowed/$family" 2>&1) || {
    echo "FAILED: a $family write inside an allowed folder was named:"; echo "$out"
    failures=$((failures + 1))
  }
done
[ $failures -eq 0 ] && echo "system door: every road stays in its places, and each planted family is named"
exit $((failures > 0))
