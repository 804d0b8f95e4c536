#!/usr/bin/env bash
# scripts/check-one-door on a build's objects, which must pass; on objects
# compiled from planted sources (a .cc file, a .hpp header of a .cpp file,
# a .c file), each of whose writes outside the file layer (the C library's
# calls and aliases, programs run, the linked libraries' writers), looks up
# by name and seams for tests must be named, and a new caller of a chosen
# door with a game's path; on objects that only read, write to a file
# already open, or are the file layer or a listed caller, which must pass;
# and on an optimised build, or one that cannot tell, which it refuses.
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
# line is C are planted in the .c file too; a "rule" line (C++) breaks a
# rule that holds in the file layer as well, and is not planted there.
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
  'c|pid_t c; char* v[] = {0}; posix_spawn(&c, p, 0, 0, v, 0);|posix_spawn'
  'c|char* v[] = {0}; execv(p, v);|execv'
  'c|pid_t c = fork(); (void)c;|fork'
  'c|pid_t c = vfork(); (void)c;|vfork'
  'c|int fd = __open(p, O_WRONLY); (void)fd;|__open'
  'c|int fd = __open64(p, O_WRONLY); (void)fd;|__open64'
  'c|FILE* f = _IO_fopen(p, "w"); (void)f;|_IO_fopen'
  'c|FILE* f = _IO_file_fopen(stdout, p, "w", 1); (void)f;|_IO_file_fopen'
  'c|int fd = open_by_handle_at(AT_FDCWD, (struct file_handle*)0, O_WRONLY); (void)fd;|open_by_handle_at'
  'c|char t[] = "xXXXXXX"; mktemp(t);|mktemp'
  'c|struct sockaddr_un a; memset(&a, 0, sizeof a); a.sun_family = AF_UNIX; bind(0, (struct sockaddr*)&a, sizeof a);|bind'
  'c|utime(p, 0);|utime'
  'c|utimensat(AT_FDCWD, p, 0, 0);|utimensat'
  'c|setxattr(p, "user.x", "1", 1, 0);|setxattr'
  'c++|std::basic_ofstream<char32_t> wide(p);|__basic_file<char>::open('
  'c|SDL_RWFromFile(p, "wb");|SDL_RWFromFile'
  'c|g_file_set_contents(p, "x", 1, 0);|g_file_set_contents'
  'c|g_unlink(p);|g_unlink'
  'c|g_mkdir_with_parents(p, 0700);|g_mkdir_with_parents'
  'c|png_image_write_to_file(0, p, 0, 0, 0, 0);|png_image_write_to_file'
  'c|g_file_replace(0, 0, 0, 0, 0, 0);|g_file_replace'
  'rule|void* f = dlsym(RTLD_DEFAULT, "unlink"); (void)f;|looks a function up by its name (dlsym)'
  'rule|platform::EndWriteConfinementForTests();|EndWriteConfinementForTests'
  'rule|int seam = SeamForTests(); (void)seam;|SeamForTests'
)
head_c='#define _GNU_SOURCE
#include <dlfcn.h>
#include <fcntl.h>
#include <spawn.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/socket.h>
#include <sys/stat.h>
#include <sys/syscall.h>
#include <sys/un.h>
#include <sys/xattr.h>
#include <unistd.h>
#include <utime.h>
#include <wchar.h>
#define ERASE(x) remove(x)
#ifdef __cplusplus
extern "C" {
#endif
int __open(const char*, int, ...);
int __open64(const char*, int, ...);
FILE* _IO_fopen(const char*, const char*);
FILE* _IO_file_fopen(FILE*, const char*, const char*, int);
void* SDL_RWFromFile(const char*, const char*);
int g_file_set_contents(const char*, const char*, long, void**);
int g_unlink(const char*);
int g_mkdir_with_parents(const char*, int);
int png_image_write_to_file(void*, const char*, int, const void*, int, const void*);
void* g_file_replace(void*, const char*, int, int, void*, void**);
#ifdef __cplusplus
}
#endif'
head_cxx="$head_c
#include <filesystem>
#include <fstream>
#include \"platform/confined_writes.h\"
inline int SeamForTests() { return 1; }"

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
write_source "$work/src/planted.cc" "$head_cxx" "c c++ rule"
write_source "$work/src/planted.hpp" "$head_cxx" "c c++ rule"
write_source "$work/src/layer.cc" "$head_cxx" "c c++"
echo '#include "planted.hpp"' >"$work/src/header_user.cpp"
write_source "$work/src/planted.c" "$head_c" "c"
# A new caller of a chosen door, with a game's path.
cat >"$work/src/saves.cpp" <<'EOF'
#include "platform/files.h"
int Save() { return platform::OpenChosenFile(platform::MapPath("SAVE.DAT"), platform::ChosenFileMode::Emptied); }
EOF
# A tool's writer: allowed in the tool, named when the game's library is built from it.
cat >"$work/src/tool_writer.cpp" <<'EOF'
#include <cstdio>
std::FILE* Write(const char* p) { return std::fopen(p, "w"); }
EOF
mkdir -p "$work/planted/CMakeFiles/app.dir/tools/make-demo"
compile() { "$1" -c -w -I"$source_root" "${@:4}" "$2" -o "$3" 2>"$3.log" || { echo "FAILED: $2 does not compile:"; cat "$3.log"; }; }
# commands BUILD [OPTION]: the build's compile_commands.json, its objects
# compiled with OPTION.
commands() { printf '[{"directory": "%s", "file": "x.cpp", "command": "c++ %s -c x.cpp"}]\n' "$1" "${2:-}" >"$1/compile_commands.json"; }
compile g++ "$work/src/planted.cc" "$planted/planted.cc.o" -std=c++20 &
compile g++ "$work/src/header_user.cpp" "$planted/header_user.cpp.o" -std=c++20 &
compile gcc "$work/src/planted.c" "$planted/planted.c.o" &
compile g++ "$work/src/saves.cpp" "$planted/saves.cpp.o" -std=c++20 &
compile g++ "$work/src/tool_writer.cpp" "$work/planted/CMakeFiles/app.dir/tools/make-demo/tool_writer.cpp.o" -std=c++20 &
wait
commands "$work/planted"

python3 "$check" "$work/planted" >"$work/out.txt" 2>&1
status=$?
[ $status -eq 1 ] || { echo "FAILED: planted calls gave $status, not 1"; failures=$((failures + 1)); }
# as_word SYMBOL: a pattern of the symbol as a whole name (fork, not vfork).
as_word() {
  local pattern; pattern=$(printf '%s' "$1" | sed 's/[][\.*^$(){}+?|/]/\\&/g')
  [[ $1 =~ [[:alnum:]_]$ ]] && pattern+='([^[:alnum:]_]|$)'
  printf '(^|[^[:alnum:]_])%s' "$pattern"
}
printf '%-4s %-72s %s\n' kind "planted line" "named in .cc / .hpp / .c"
for plant in "${plants[@]}"; do
  language=${plant%%|*}; line=${plant#*|}; line=${line%|*}; symbol=${plant##*|}
  row=""
  for object in planted.cc header_user.cpp planted.c; do
    if [ "$object" = planted.c ] && [ "$language" != c ]; then row+=" -"; continue; fi
    if grep -F "app/$object: " "$work/out.txt" | grep -qE -- "$(as_word "$symbol")"; then row+=" yes"
    else row+=" NO"; failures=$((failures + 1)); fi
  done
  printf '%-4s %-72s%s\n' "$language" "$line" "$row"
done
if ! grep -q "app/saves.cpp: calls a door for chosen places" "$work/out.txt"; then
  echo "FAILED: a new caller of a chosen door was not named"; failures=$((failures + 1))
else
  echo "a new caller of OpenChosenFile with a game's path: named"
fi
if ! grep -q "^app:tools/make-demo/tool_writer.cpp: an open by path (fopen)" "$work/out.txt"; then
  echo "FAILED: a tool's source built into the game's library was not named"; failures=$((failures + 1))
else
  echo "a tool's writer built into the game's library: named"
fi

# Reads, writes to a file already open, the file layer, the listed callers
# and a tool's own writer pass.
passed=$work/passed/CMakeFiles
mkdir -p "$passed/app.dir/app" "$passed/platform.dir/platform" "$passed/platform.dir/platform/audio" \
         "$work/passed/tools/CMakeFiles/make-demo.dir/make-demo"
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
cat >"$work/src/lookup.cpp" <<'EOF'
#include <dlfcn.h>
void* Lookup() { return dlsym(RTLD_DEFAULT, "fluid_synth_noteon"); }
EOF
compile g++ "$work/src/layer.cc" "$passed/platform.dir/platform/confined_writes.cpp.o" -std=c++20 &
compile g++ "$work/src/saves.cpp" "$passed/platform.dir/platform/audio/wave_file.cpp.o" -std=c++20 &
compile g++ "$work/src/lookup.cpp" "$passed/platform.dir/platform/audio/fluidsynth_library.cpp.o" -std=c++20 &
compile g++ "$work/src/tool_writer.cpp" "$work/passed/tools/CMakeFiles/make-demo.dir/make-demo/tool_writer.cpp.o" \
  -std=c++20 &
wait
commands "$work/passed" "-O0 -g"
if ! python3 "$check" "$work/passed" >"$work/out.txt" 2>&1; then
  echo "FAILED: reads, the file layer or a listed caller were taken for writes:"; cat "$work/out.txt"
  failures=$((failures + 1))
fi

# An optimised build, whose inlined std::ifstream opens a basic_filebuf,
# and a build that cannot tell how it was compiled, are refused.
g++ -c -w -O2 -std=c++20 "$work/src/reads.cpp" -o "$passed/app.dir/app/reads.cpp.o"
for option in -O2 -O1 ""; do
  if [ -n "$option" ]; then commands "$work/passed" "-g $option"; else rm "$work/passed/compile_commands.json"; fi
  python3 "$check" "$work/passed" >"$work/out.txt" 2>&1
  status=$?
  reason=${option:+compiled with $option}
  if [ $status -eq 2 ] && grep -qF -- "${reason:-has no compile_commands.json}" "$work/out.txt"; then
    echo "a build compiled with '${option:-nothing known}': refused"
  else
    echo "FAILED: a build compiled with '${option:-nothing known}' gave $status, not its refusal:"; cat "$work/out.txt"
    failures=$((failures + 1))
  fi
done

[ $failures -eq 0 ] && echo "one_door_test: all passed"
exit $((failures > 0))
