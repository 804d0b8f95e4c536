#!/usr/bin/env bash
# scripts/sweep-reach's report on a small tree built with line coverage: a
# "sweep" program and a "tests" program run, each with its counts apart. A
# stored field read on a path only the tests run must be listed (a record's
# field, a field of a header the player reads); the same field read on the
# sweep's path, a field no record stores, a write alone, and the record's
# own declaring must not be.
# Its table of where each field is read: the sweep program run as two plays,
# each play's counts apart; a field read in one play only gets that play, one
# read in both gets both, and a stored field read in no play has its line
# with no play.
# usage: sweep_reach_test.sh
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
tree=$work/tree build=$work/build
mkdir -p "$tree/model" "$tree/app" "$tree/tests" "$build"

cat >"$tree/model/plant.h" <<'EOF'
struct cEdPlant {
  int m_nStored = 0;
  int m_nKept = 0;
  int m_nOnce = 0;
  void DeclareFields(int nVersion);
};
struct KEYCONFIG {
  int nBindCount = 0;
};
int Swept(const cEdPlant& p);
int TestedOnly(const cEdPlant& p);
int Kept(const cEdPlant& p);
int Written(cEdPlant& p);
int Keys(const KEYCONFIG& k);
int Once(const cEdPlant& p);
EOF
cat >"$tree/model/plant.cpp" <<'EOF'
#include "model/plant.h"
static void Register(int& field) { field = 0; }
void cEdPlant::DeclareFields(int) { Register(m_nStored); Register(m_nOnce); }
EOF
cat >"$tree/app/use.cpp" <<'EOF'
#include "model/plant.h"
int Swept(const cEdPlant& p) { return p.m_nStored * 2; }
int TestedOnly(const cEdPlant& p) {
  return p.m_nStored + 1;
}
int Kept(const cEdPlant& p) { return p.m_nKept; }
int Written(cEdPlant& p) {
  p.m_nStored = 4;
  return 0;
}
int Keys(const KEYCONFIG& k) {
  return k.nBindCount;
}
int Once(const cEdPlant& p) {
  return p.m_nOnce;
}
EOF
cat >"$tree/tests/sweep.cpp" <<'EOF'
#include "model/plant.h"
int main(int argc, char**) { cEdPlant p; return Swept(p) + (argc > 1 ? Once(p) : 0); }
EOF
cat >"$tree/tests/tests.cpp" <<'EOF'
#include "model/plant.h"
int main() { cEdPlant p; KEYCONFIG k; p.DeclareFields(1); return Swept(p) + TestedOnly(p) + Kept(p) + Written(p) + Keys(k) - 1; }
EOF

commands=()
for source in model/plant.cpp app/use.cpp; do
  object=$build/CMakeFiles/plant.dir/$source.o
  mkdir -p "$(dirname "$object")"
  c++ -std=c++20 -O0 --coverage -I"$tree" -c "$tree/$source" -o "$object" || { echo "FAILED: $source did not build"; exit 1; }
  commands+=("{\"directory\": \"$build\", \"file\": \"$tree/$source\", \"command\": \"c++ -I$tree -std=c++20 -o $object -c $tree/$source\"}")
done
(IFS=,; echo "[${commands[*]}]") >"$build/compile_commands.json"
for program in sweep tests; do
  c++ -std=c++20 -O0 --coverage -I"$tree" "$tree/tests/$program.cpp" "$build"/CMakeFiles/plant.dir/*/*.o -o "$build/$program" ||
    { echo "FAILED: $program did not build"; exit 1; }
done
mkdir -p "$build/reach/tests"
GCOV_PREFIX=$build/reach/tests GCOV_PREFIX_STRIP=0 "$build/tests"
# The sweep's two plays, as its shares name them: the second reads m_nOnce.
printf 'play-0\tstage one (DD8)\nplay-1\ttitle (D3D32)\n' >"$build/reach/sweep-1.plays"
GCOV_PREFIX=$build/reach/sweep/play-0 GCOV_PREFIX_STRIP=0 "$build/sweep"
GCOV_PREFIX=$build/reach/sweep/play-1 GCOV_PREFIX_STRIP=0 "$build/sweep" once
python3 "$source_root/scripts/sweep-reach" --steps report --source "$tree" "$build" >"$work/out.txt" 2>&1
status=$?

failures=0
[ $status -eq 1 ] || { echo "FAILED: the report exited $status, not 1"; failures=$((failures + 1)); }
for expected in "app/use.cpp: 2 lines" "  4: cEdPlant::m_nStored" "  12: KEYCONFIG::nBindCount" \
                " 2 not run by the sweep in 1 files"; do
  if grep -qF -- "$expected" "$work/out.txt"; then
    echo "listed: $expected"
  else
    echo "FAILED: not listed: $expected"; failures=$((failures + 1))
  fi
done
for unlisted in "  2: " "  6: " "  8: " "model/plant.cpp"; do
  if grep -qF -- "$unlisted" "$work/out.txt"; then
    echo "FAILED: listed though the sweep runs it or it reads no stored value: $unlisted"; failures=$((failures + 1))
  fi
done

mkdir -p "$tree/tests/sweep"
python3 "$source_root/scripts/sweep-reach" --steps table --source "$tree" "$build" >"$work/table.txt" 2>&1 ||
  { echo "FAILED: the table step exited $?"; cat "$work/table.txt"; failures=$((failures + 1)); }
table=$tree/tests/sweep/field_steps.txt
tab=$'\t'
for expected in "cEdPlant::m_nOnce${tab}title: D3D32" "cEdPlant::m_nStored${tab}stage one: DD8${tab}title: D3D32" \
                "KEYCONFIG::nBindCount"; do
  if grep -qxF -- "$expected" "$table"; then
    echo "in the table: $expected"
  else
    echo "FAILED: not in the table: $expected"; failures=$((failures + 1))
  fi
done
grep -q "cEdPlant::m_nKept" "$table" && { echo "FAILED: a field no record stores is in the table"; failures=$((failures + 1)); }
[ $failures -eq 0 ] && echo "sweep_reach_test: all passed" || { cat "$work/out.txt"; cat "$table"; }
exit $((failures > 0))
