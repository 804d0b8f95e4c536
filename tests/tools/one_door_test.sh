#!/usr/bin/env bash
# scripts/check-one-door on a build's objects, which must pass; on objects
# compiled from planted sources (a .cc file, a .hpp header of a .cpp file,
# a .c file), each of whose writes outside the file layer must be named, and
# a new caller of a chosen door with a game's path; and on objects that
# only read, write to a file already open, or are the file layer, which
# must pass.
# usage: one_door_test.sh BUILD
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_root/scripts/check-one-door
build=$1
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

if ! python3 "$check" "$build" >"$work/out.txt" 2>&1; then
  echo "FAILED: the build's objects change files outside the file layer:"; cat "$work/out.txt"
  failures=$((failures + 1))
fi

# The planted writes: the line, and what the check must name. Those whose
# line is C are planted in the .c file too.
plants=(
  'c++|::unlink(p);|unlink'
  'c|unlinkat(AT_FDCWD, p, 0);|unlinkat'
  'c++|namespace stdfs = std::filesystem; stdfs::remove_all(p);|remove_all('
  'c++|using namespace std::filesystem; create_directories(p);|create_directories('
  'c++|std:: filesystem :: rename(p, q);|filesystem::rename('
  'c|FILE* f = freopen(p, "w", stdout); (void)f;|freopen'
  'c|FILE* f = fopen64(p, "w"); (void)f;|fopen64'
  'c++|std::filebuf b; b.open(p, std::ios::out);|basic_filebuf<char, std::char_traits<char> >::open('
  'c|syscall(SYS_unlink, p);|syscall'
  'c|int r = system("rm -rf x"); (void)r;|system'
  'c|ERASE(p);|remove'
  'c|wchar_t w = L'"'"'"'"'"'; (void)w; rmdir(p);|rmdir'
  'c|chmod(p, 0777);|chmod'
  'c++|std::ofstream out(p);|basic_ofstream'
  'c|int r = truncate(p, 0); (void)r;|truncate'
  'c|int r = symlink(p, q); (void)r;|symlink'
  'c|FILE* f = popen("cat", "w"); (void)f;|popen'
  'c|int fd = open(p, O_WRONLY | O_CREAT, 0644); (void)fd;|open'
  'c|mkdir(p, 0700);|mkdir'
  'c|int fd = creat(p, 0644); (void)fd;|creat'
  'c|char t[] = "xXXXXXX"; int fd = mkstemp(t); (void)fd;|mkstemp'
  'c|int r = link(p, q); (void)r;|link'
  'c|renameat(AT_FDCWD, p, AT_FDCWD, q);|renameat'
  'c++|std::fstream both(p);|basic_fstream'
  'c++|std::filesystem::copy_file(p, q);|copy_file('
  'c++|std::filesystem::permissions(p, std::filesystem::perms::all);|permissions('
)
head_c='#define _GNU_SOURCE
#include <fcntl.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <unistd.h>
#include <wchar.h>
#define ERASE(x) remove(x)'
head_cxx="$head_c
#include <filesystem>
#include <fstream>"

# write_source FILE HEAD LANGUAGES: FILE with a function for each plant
# whose language is among LANGUAGES.
write_source() {
  { echo "$2"; local n=0
    for plant in "${plants[@]}"; do
      n=$((n + 1)); [[ " $3 " == *" ${plant%%|*} "* ]] || continue
      local line=${plant#*|}; line=${line%|*}
      echo "void Planted$n(const char* p, const char* q) { (void)q; $line }"
    done; } >"$1"
}
planted=$work/planted/CMakeFiles/app.dir/app
mkdir -p "$planted" "$work/src"
write_source "$work/src/planted.cc" "$head_cxx" "c c++"
write_source "$work/src/planted.hpp" "$head_cxx" "c c++"
echo '#include "planted.hpp"' >"$work/src/header_user.cpp"
write_source "$work/src/planted.c" "$head_c" "c"
# A new caller of a chosen door, with a game's path.
cat >"$work/src/saves.cpp" <<'EOF'
#include "platform/files.h"
int Save() { return platform::OpenChosenFile(platform::MapPath("SAVE.DAT"), platform::ChosenFileMode::Emptied); }
EOF
compile() { "$1" -c -w -I"$source_root" "${@:4}" "$2" -o "$3" 2>"$3.log" || { echo "FAILED: $2 does not compile:"; cat "$3.log"; }; }
compile g++ "$work/src/planted.cc" "$planted/planted.cc.o" -std=c++20 &
compile g++ "$work/src/header_user.cpp" "$planted/header_user.cpp.o" -std=c++20 &
compile gcc "$work/src/planted.c" "$planted/planted.c.o" &
compile g++ "$work/src/saves.cpp" "$planted/saves.cpp.o" -std=c++20 &
wait

python3 "$check" "$work/planted" >"$work/out.txt" 2>&1
status=$?
[ $status -eq 1 ] || { echo "FAILED: planted calls gave $status, not 1"; failures=$((failures + 1)); }
printf '%-4s %-72s %s\n' kind "planted line" "named in .cc / .hpp / .c"
for plant in "${plants[@]}"; do
  language=${plant%%|*}; line=${plant#*|}; line=${line%|*}; symbol=${plant##*|}
  row=""
  for object in planted.cc header_user.cpp planted.c; do
    if [ "$object" = planted.c ] && [ "$language" != c ]; then row+=" -"; continue; fi
    if grep -F "app/$object: " "$work/out.txt" | grep -qF -- "$symbol"; then row+=" yes"
    else row+=" NO"; failures=$((failures + 1)); fi
  done
  printf '%-4s %-72s%s\n' "$language" "$line" "$row"
done
if ! grep -q "app/saves.cpp: calls a door for chosen places" "$work/out.txt"; then
  echo "FAILED: a new caller of a chosen door was not named"; failures=$((failures + 1))
else
  echo "a new caller of OpenChosenFile with a game's path: named"
fi

# Reads, writes to a file already open, the file layer and the listed
# callers pass.
passed=$work/passed/CMakeFiles
mkdir -p "$passed/app.dir/app" "$passed/platform.dir/platform" "$passed/platform.dir/platform/audio"
cat >"$work/src/reads.cpp" <<'EOF'
#include <cstdio>
#include <fstream>
#include <vector>
#include <algorithm>
int Read(const char* p, std::vector<int>& v) {
  std::ifstream in(p);
  std::FILE* f = fdopen(1, "w");
  std::fwrite("x", 1, 1, f ? f : stdout);
  v.erase(std::remove(v.begin(), v.end(), 3), v.end());
  return in.good();
}
EOF
compile g++ "$work/src/reads.cpp" "$passed/app.dir/app/reads.cpp.o" -std=c++20 &
compile g++ "$work/src/planted.cc" "$passed/platform.dir/platform/confined_writes.cpp.o" -std=c++20 &
compile g++ "$work/src/saves.cpp" "$passed/platform.dir/platform/audio/wave_file.cpp.o" -std=c++20 &
wait
if ! python3 "$check" "$work/passed" >"$work/out.txt" 2>&1; then
  echo "FAILED: reads, the file layer or a listed caller were taken for writes:"; cat "$work/out.txt"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "one_door_test: all passed"
exit $((failures > 0))
