#!/usr/bin/env bash
# scripts/check-test-only-fields on the program, which must pass; and on a
# small tree planted with each kind of name it lists (a global read only by
# tests, a function only tests call, a field only tests write, a field set
# and never read or read only to set it, a copy that is no read, a static
# nothing uses, a virtual method nobody calls, a global and a function
# whose address play keeps in a name it never uses, globals only tests set
# that play reads through a pointer, a reference and a getter of a
# reference to const, an override of a class only tests make, a function
# kept in a table nothing reads), each of which must be
# named, beside names used as play uses them (in a template too; a field
# copied from another kind's field or into a local of its name; an address
# kept in a local, a global, a member of a local or a table that play
# uses; an override of a class play makes), which
# must not be.
# usage: fields_check_test.sh BUILD
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_root/scripts/check-test-only-fields
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

if ! python3 "$check" "$source_root" "$1" >"$work/out.txt" 2>&1; then
  echo "FAILED: the program has names that play does not use:"; grep -v "to mend" "$work/out.txt"
  failures=$((failures + 1))
fi

tree=$work/tree
mkdir -p "$tree/app" "$tree/tests"
cat >"$tree/app/plant.h" <<'EOF'
struct cSource {
  int nFromOther = 0;
  int nIntoLocal = 0;
};
struct cPlant {
  int nFromOther = 0;
  int m_nReadOnlyTests = 0;
  int nTestWritten = 0;
  int nCopied = 0;
  bool bGuard = false;
  int nUsed = 0;
  int nTemplateRead = 0;
  virtual ~cPlant() = default;
  virtual void Hook() {}
  int Live() const { return nUsed; }
};
extern int g_nReadOnlyByTests;
int OnlyTestsCall();
extern int g_nOnlyAddressed;
int OnlyAddressed();
extern int g_nReadThroughPointer;
extern int g_nReadThroughReference;
extern int g_nReadThroughGetter;
struct cPlantBase {
  virtual ~cPlantBase() = default;
  virtual int Step() { return 0; }
};
struct cOnlyTestsMake : cPlantBase {
  int Step() override { return 5; }
};
struct cPlayMakes : cPlantBase {
  int Step() override { return 7; }
};
EOF
cat >"$tree/app/plant.cpp" <<'EOF'
#include "app/plant.h"
int g_nReadOnlyByTests = 0;
namespace {
int s_nNeither;
template <class T> int ReadIt(const T& t) { return t.nTemplateRead; }
}  // namespace
int OnlyTestsCall() { return 1; }
int g_nOnlyAddressed = 0;
int OnlyAddressed() { return 2; }
int g_nReadThroughLocal = 0;
int g_nReadThroughGlobal = 0;
const int* g_pHeld = &g_nReadThroughGlobal;
int CalledThroughLocal() { return 3; }
struct sHook {
  int (*fn)() = nullptr;
};
int Hooked() { return 4; }
int g_nReadThroughPointer = 0;
int g_nReadThroughReference = 0;
int g_nReadThroughGetter = 0;
const int& Getter() { return g_nReadThroughGetter; }
int InUnreadTable() { return 6; }
int InReadTable() { return 8; }
using Handler = int (*)();
const Handler kUnread[] = {
    &InUnreadTable,
};
const Handler kRead[] = {&InReadTable};
int Steps(cPlantBase& base) {
  cPlayMakes made;
  return base.Step() + made.Step();
}
void Play(cPlant& p, const cPlant& other, cSource& source) {
  const int* view = &g_nReadThroughPointer;
  const int& alias = g_nReadThroughReference;
  p.nUsed = *view + alias + Getter() + kRead[0]();
  const int* kept = &g_nOnlyAddressed;
  auto keptCall = &OnlyAddressed;
  const int* through = &g_nReadThroughLocal;
  auto call = &CalledThroughLocal;
  sHook hook;
  hook.fn = Hooked;
  p.nUsed = *through + call() + *g_pHeld + hook.fn();
  source.nFromOther = source.nIntoLocal = 4;
  p.nFromOther = source.nFromOther;
  int nIntoLocal = source.nIntoLocal;
  p.nUsed = p.nFromOther + nIntoLocal;
  g_nReadOnlyByTests = 3;
  p.m_nReadOnlyTests = 1;
  if (p.nTestWritten) p.nUsed = p.Live() + 1;
  p.nCopied = other.nCopied;
  if (!p.bGuard) p.bGuard = true;
  p.nTemplateRead = 2;
  p.nUsed += ReadIt(p);
  g_nReadThroughLocal = g_nReadThroughGlobal = 5;
}
int main() {
  cPlant p, q;
  cSource s;
  Play(p, q, s);
  cPlayMakes made;
  return p.Live() + Steps(made);
}
EOF
cat >"$tree/tests/plant_test.cpp" <<'EOF'
#include "app/plant.h"
int Check(cPlant& p) { p.nTestWritten = 2; return g_nReadOnlyByTests + OnlyTestsCall() + p.m_nReadOnlyTests; }
int Steps(cPlantBase& base);
int Reads() {
  g_nReadThroughPointer = g_nReadThroughReference = g_nReadThroughGetter = 1;
  cOnlyTestsMake made;
  return Steps(made);
}
EOF
mkdir -p "$work/build"
printf '[{"directory": "%s", "file": "%s", "command": "c++ -I%s -std=c++20 -o CMakeFiles/app.dir/app/plant.cpp.o -c %s"}]\n' \
  "$work/build" "$tree/app/plant.cpp" "$tree" "$tree/app/plant.cpp" >"$work/build/compile_commands.json"
python3 "$check" "$tree" "$work/build" >"$work/out.txt" 2>&1

printf '%-32s %s\n' "planted" "named as"
for expected in "variable g_nReadOnlyByTests: set and read only by tests" \
                "function OnlyTestsCall: called only by tests" \
                "field cPlant::nTestWritten: read by the program and written only by tests" \
                "field cPlant::m_nReadOnlyTests: set and read only by tests" \
                "field cPlant::bGuard: set and never read" \
                "field cPlant::nCopied: neither set nor read" \
                "variable s_nNeither: neither set nor read" \
                "method cPlant::Hook: never called" \
                "variable g_nOnlyAddressed: neither set nor read" \
                "function OnlyAddressed: never called" \
                "variable g_nReadThroughPointer: read by the program and written only by tests" \
                "variable g_nReadThroughReference: read by the program and written only by tests" \
                "variable g_nReadThroughGetter: read by the program and written only by tests" \
                "method cOnlyTestsMake::Step: an override in a class that only tests make" \
                "function InUnreadTable: never called"; do
  if grep -qF "$expected" "$work/out.txt"; then
    printf '%-32s %s\n' "${expected%%: *}" "${expected#*: }"
  else
    echo "FAILED: not named: $expected"; failures=$((failures + 1))
  fi
done
for used in "cPlant::nUsed:" "cPlant::nFromOther:" "cSource::nFromOther:" "cSource::nIntoLocal:" "cPlant::Live:" "cPlant::nTemplateRead:" " Play:" " ReadIt:" \
            " g_nReadThroughLocal:" " g_nReadThroughGlobal:" " CalledThroughLocal:" " g_pHeld:" " Hooked:" \
            " InReadTable:" "cPlayMakes::Step:" " Getter:" " Steps:"; do
  if grep -qF "$used" "$work/out.txt"; then
    echo "FAILED: named though play uses it: $used"; grep -F "$used" "$work/out.txt"; failures=$((failures + 1))
  fi
done

[ $failures -eq 0 ] && echo "fields_check_test: all passed"
exit $((failures > 0))
