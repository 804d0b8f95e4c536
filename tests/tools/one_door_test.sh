#!/usr/bin/env bash
# scripts/check-one-door on the player's sources, which must pass, and on
# small trees that each plant one call that changes files outside the file
# layer, which must each be named; calls that only read, text in comments
# and strings, and the named exceptions pass.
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

# tree FILE LINE: a tree of one source FILE whose line 3 is LINE.
tree() {
  rm -rf "$work/tree"; mkdir -p "$work/tree/$(dirname "$1")"
  printf '#include <fstream>\nvoid F(const char* path, int fd) {\n%s\n}\n' "$2" >"$work/tree/$1"
}

# expect STATUS FILE LINE: the check's exit status on the tree, and the
# place named when it fails.
expect() {
  tree "$2" "$3"
  python3 "$check" "$work/tree" >"$work/out.txt" 2>&1
  local got=$?
  if [ $got -ne "$1" ] || { [ "$1" -eq 1 ] && ! grep -qF "$2:3:" "$work/out.txt"; }; then
    echo "FAILED: '$3' in $2 gave $got (expected $1):"; cat "$work/out.txt"
    failures=$((failures + 1))
  fi
}

for planted in 'std::ofstream out(path);' 'std::fstream both(path);' \
               'std::FILE* f = std::fopen(path, "ab");' 'std::FILE* f = fopen(path, "r+");' \
               'std::FILE* f = std::fopen(path, mode);' \
               'fd = ::open(path, O_WRONLY | O_CREAT, 0644);' 'fd = open(path, O_RDWR);' \
               'std::filesystem::create_directories(path);' 'fs::remove(path);' 'fs::rename(path, "b");' \
               'std::filesystem::copy(path, "b");' 'std::filesystem::remove_all(path);' \
               '::rename(path, "b");' 'std::rename(path, "b");' 'unlink(path);' '::unlinkat(fd, path, 0);' \
               '::mkdir(path, 0700);' 'mkdirat(fd, path, 0700);' 'std::remove(path);'; do
  expect 1 app/planted.cpp "$planted"
  expect 1 platform/audio/planted.cpp "$planted"
done

for passed in 'std::FILE* f = std::fopen(path, "rb");' 'std::ifstream in(path);' \
              'fd = ::open(path, O_RDONLY | O_CLOEXEC);' '// std::ofstream out(path); in a comment' \
              'Say("fs::remove(path) in a text");' 'v.erase(std::remove(v.begin(), v.end(), fd), v.end());' \
              'list.remove(fd);' 'platform::RenameInFolder(path, "b");' 'platform::MakeFolder(path);'; do
  expect 0 app/planted.cpp "$passed"
done
# The file layer itself, and the tools that write the demo and the seeds.
for excepted in platform/files.cpp tools/make-demo/planted.cpp tools/fuzz-seeds/planted.cpp; do
  expect 0 "$excepted" 'std::ofstream out(path);'
done
expect 1 tools/datadump/planted.cpp 'std::ofstream out(path);'

[ $failures -eq 0 ] && echo "one_door_test: all passed"
exit $((failures > 0))
