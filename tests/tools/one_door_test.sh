#!/usr/bin/env bash
# scripts/check-one-door on the player's sources, which must pass; on a tree
# whose every source plants one call that changes files outside the file
# layer, each of which must be named; and on a tree of calls that only read,
# text in comments and strings, and the named exceptions, which must pass.
# usage: one_door_test.sh
set -u
source_root=$(cd "$(dirname "$0")/../.." && pwd)
check=$source_root/scripts/check-one-door
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

if ! python3 "$check" "$source_root" >"$work/out.txt" 2>&1; then
  echo "FAILED: the player's sources change files outside the file layer:"; cat "$work/out.txt"
  failures=$((failures + 1))
fi

# plant TREE FILE LINE: a source FILE of TREE whose line 3 is LINE.
plant() {
  mkdir -p "$work/$1/$(dirname "$2")"
  printf '#include <fstream>\nvoid F(const char* path, int fd) {\n%s\n}\n' "$3" >"$work/$1/$2"
}

n=0
for call in 'std::ofstream out(path);' 'std::fstream both(path);' \
            'std::FILE* f = std::fopen(path, "ab");' 'std::FILE* f = fopen(path, "r+");' \
            'std::FILE* f = std::fopen(path, mode);' \
            'fd = ::open(path, O_WRONLY | O_CREAT, 0644);' 'fd = open(path, O_RDWR);' \
            'std::filesystem::create_directories(path);' 'fs::remove(path);' 'fs::rename(path, "b");' \
            'std::filesystem::copy(path, "b");' 'std::filesystem::remove_all(path);' \
            '::rename(path, "b");' 'std::rename(path, "b");' 'unlink(path);' '::unlinkat(fd, path, 0);' \
            '::mkdir(path, 0700);' 'mkdirat(fd, path, 0700);' 'std::remove(path);'; do
  n=$((n + 1))
  plant planted "app/planted$n.cpp" "$call"
  plant planted "platform/audio/planted$n.cpp" "$call"
done
plant planted tools/datadump/planted.cpp 'std::ofstream out(path);'
python3 "$check" "$work/planted" >"$work/out.txt" 2>&1
status=$?
for file in $(cd "$work/planted" && find . -name '*.cpp' | sed 's|^\./||'); do
  if ! grep -qF "$file:3:" "$work/out.txt"; then
    echo "FAILED: the call of $file ($(sed -n 3p "$work/planted/$file")) was not named"
    failures=$((failures + 1))
  fi
done
[ $status -eq 1 ] || { echo "FAILED: planted calls gave $status, not 1"; failures=$((failures + 1)); }

n=0
for call in 'std::FILE* f = std::fopen(path, "rb");' 'std::ifstream in(path);' \
            'fd = ::open(path, O_RDONLY | O_CLOEXEC);' '// std::ofstream out(path); in a comment' \
            'Say("fs::remove(path) in a text");' 'v.erase(std::remove(v.begin(), v.end(), fd), v.end());' \
            'list.remove(fd);' 'platform::RenameInFolder(path, "b");' 'platform::MakeFolder(path);'; do
  n=$((n + 1))
  plant passed "app/passed$n.cpp" "$call"
done
# The file layer itself, and the tools that write the demo and the seeds.
for excepted in platform/files.cpp tools/make-demo/planted.cpp tools/fuzz-seeds/planted.cpp; do
  plant passed "$excepted" 'std::ofstream out(path);'
done
if ! python3 "$check" "$work/passed" >"$work/out.txt" 2>&1; then
  echo "FAILED: reads, comments, texts or the exceptions were taken for writes:"; cat "$work/out.txt"
  failures=$((failures + 1))
fi

[ $failures -eq 0 ] && echo "one_door_test: all passed"
exit $((failures > 0))
