#!/usr/bin/env bash
# The scripts of scripts/ at their edges: usage errors, a folder that is not
# a project, a missing build, a failing fuzz target, a build path relative to
# another folder, a seed for every fuzz target, when scripts/play builds again
# and where the files of its run go. Fuzz targets are stand-in shell scripts
# here.
# usage: scripts_test.sh MAKE_DEMO FUZZ_SEEDS
set -u
make_demo=$1; fuzz_seeds=$2
source_root=$(cd "$(dirname "$0")/../.." && pwd)
scripts=$source_root/scripts
work=$(mktemp -d); trap 'rm -rf "$work"' EXIT
failures=0

# expect STATUS TEXT COMMAND...: the exit status and a text of the output.
expect() {
  local status=$1 text=$2; shift 2
  "$@" >"$work/out.txt" 2>&1
  local got=$?
  if [ $got -ne "$status" ] || { [ -n "$text" ] && ! grep -qF -- "$text" "$work/out.txt"; }; then
    echo "FAILED: $* gave $got (expected $status and '$text'):"; cat "$work/out.txt"
    failures=$((failures + 1))
  fi
}

expect 2 "usage: scripts/fuzz" bash "$scripts/fuzz"
expect 2 "usage: scripts/fuzz" bash "$scripts/fuzz" "$work" 5 extra
expect 2 "usage: scripts/fuzz" bash "$scripts/fuzz" "$work" soon
expect 1 "no fuzz targets in /nonexistent/fuzz" bash "$scripts/fuzz" /nonexistent 5
expect 2 "usage: scripts/bench" bash "$scripts/bench" --help
expect 2 "usage: scripts/bench" bash "$scripts/bench" a b
expect 2 "usage: scripts/fuzz-seeds" bash "$scripts/fuzz-seeds"
expect 1 "holds no demo project" bash "$scripts/fuzz-seeds" "$work" "$work/seeds"
expect 2 "usage: scripts/play [FOLDER]" bash "$scripts/play" a b
expect 2 "usage: scripts/play [FOLDER]" bash "$scripts/play" --help more
expect 2 "usage: scripts/play [FOLDER]" bash "$scripts/play" --bogus
expect 2 "usage: scripts/play [FOLDER]" bash "$scripts/play" -x
# scripts/play --help says what it does, with its folder and its variables.
expect 0 "usage: scripts/play [FOLDER]" bash "$scripts/play" --help
for text in "demo project" "data/System.dat" "11 processor-minutes" JOBS BUILD_DIR PLAYER_HEADLESS \
            docs/developing.md; do
  grep -qF -- "$text" "$work/out.txt" || { echo "FAILED: scripts/play --help says nothing of $text"; failures=$((failures + 1)); }
done
# scripts/play refuses a folder that is not a project before it builds.
mkdir -p "$work/not-a-game/data"
expect 1 "is not a project folder: data/System.dat is missing" bash "$scripts/play" "$work/not-a-game"
expect 1 "is not a folder" bash "$scripts/play" "$work/nothing-here"

# A stand-in build: each target records its arguments; "bad" fails.
mkdir -p "$work/build/fuzz" "$work/elsewhere" "$work/fuzz-seeds/good"
for name in good bad; do
  status=0; [ $name = bad ] && status=1
  printf '#!/bin/sh\necho "$@" >"%s/%s.args"\nexit %s\n' "$work" "$name" "$status" >"$work/build/fuzz/fuzz_$name"
  chmod +x "$work/build/fuzz/fuzz_$name"
done
# The probe of a build that recovers from undefined behaviour: it goes on
# and keeps no input, and no target runs.
probe=$work/build/fuzz/probe_stops_on_undefined
printf '#!/bin/sh\necho "runtime error: signed integer overflow" >&2\nexit 0\n' >"$probe"
chmod +x "$probe"
cd "$work/elsewhere" || exit 1
expect 1 "does not stop on undefined behaviour" bash "$scripts/fuzz" ../build 3
[ -e "$work/good.args" ] && { echo "FAILED: a target ran with a build that recovers"; failures=$((failures + 1)); }
# The probe of a build that stops: it keeps its input where it is told.
printf '#!/bin/sh\nfor a; do case $a in -artifact_prefix=*) touch "${a#-artifact_prefix=}crash-1";; esac; done\n'\
'echo "runtime error: signed integer overflow" >&2\nexit 1\n' >"$probe"
expect 1 "fuzz target bad failed" env JOBS=1 bash "$scripts/fuzz" ../build 3
grep -qF -- "-max_total_time=3" "$work/good.args" || { echo "FAILED: good was not run with its time"; failures=$((failures + 1)); }
grep -qF -- "$work/fuzz-seeds/good" "$work/good.args" || { echo "FAILED: good got no seeds"; failures=$((failures + 1)); }
rm "$work/build/fuzz/fuzz_bad"
expect 0 "fuzzing good for 3s" bash "$scripts/fuzz" ../build 3
cd "$source_root" || exit 1

# Every fuzz target of fuzz/ gets at least one seed.
"$make_demo" "$work/demo" >/dev/null || { echo "FAILED: make-demo"; exit 1; }
expect 0 "" bash "$scripts/fuzz-seeds" "$work/demo" "$work/seeds"
expect 0 "" "$fuzz_seeds" "$work/seeds" "$work/demo"
for source in "$source_root"/fuzz/*.cpp; do
  name=$(basename "$source" .cpp)
  if [ -z "$(ls -A "$work/seeds/$name" 2>/dev/null)" ]; then
    echo "FAILED: no seed for the fuzz target $name"; failures=$((failures + 1))
  fi
done

# scripts/play over a stand-in tree: its player says where it runs and what
# it was given, and its package check stands for the rebuild (it says so and
# fails). A change to any file of the tree rebuilds; the builds do not count.
tree=$work/tree
mkdir -p "$tree/scripts" "$tree/base" "$tree/app" "$tree/build/release/tools" "$tree/build/demo" "$work/here"
cp "$scripts/play" "$tree/scripts/play"
printf '#!/bin/sh\necho rebuilding\nexit 1\n' >"$tree/scripts/install-packages"
printf '#!/bin/sh\necho "in $PWD: $PLAYER_DUMP_FRAME $PLAYER_FRAME_LOG $PLAYER_INPUT_SCRIPT $PLAYER_FRAMES"\n' >"$tree/build/release/tools/player"
chmod +x "$tree/build/release/tools/player"
touch "$tree/base/report.cpp" "$tree/app/start_up.h"
# The stamp is older than now, so that a file touched right after it is
# newer whatever the file times' granularity.
built() { find "$tree" -exec touch -d '1 hour ago' {} +; touch -d '30 minutes ago' "$tree/build/release/.play-built"; }
built
cd "$work/here" || exit 1
here=$(pwd -P)
play() { env PLAYER_HEADLESS=1 PLAYER_FRAMES=5 PLAYER_DUMP_FRAME=title.png PLAYER_FRAME_LOG=frames.log \
           PLAYER_INPUT_SCRIPT=/keys.txt bash "$tree/scripts/play"; }
expect 0 "in $tree/build/demo: $here/title.png $here/frames.log /keys.txt 5" play
touch "$tree/build/demo/Report_Game.txt" "$tree/build/release/CMakeCache.txt"
expect 0 "in $tree/build/demo" play
# A project whose folder's name holds pattern characters plays.
mkdir -p "$work/Game [v1.2]/game[1]/DATA"
touch "$work/Game [v1.2]/game[1]/DATA/system.DAT"
expect 0 "in $work/Game [v1.2]/game[1]:" env PLAYER_HEADLESS=1 bash "$tree/scripts/play" "$work/Game [v1.2]/game[1]"
for changed in base/report.cpp app/start_up.h new-folder/new.cpp; do
  mkdir -p "$(dirname "$tree/$changed")"; touch "$tree/$changed"
  expect 1 "rebuilding" play
  built
done
# A first build in a stand-in tree, through stand-ins of cmake (its build
# prints make's percentages, one going back) and of the package check: each
# step is said, and the percentage as it grows; a later start that builds
# nothing says nothing. A failed build shows its errors and builds again
# next time.
fresh=$work/fresh
mkdir -p "$fresh/scripts" "$fresh/base" "$work/bin"
cp "$scripts/play" "$fresh/scripts/play"
printf '#!/bin/sh\necho "installing 2 packages"\n' >"$fresh/scripts/install-packages"
cat >"$work/bin/cmake" <<'STANDIN'
#!/bin/sh
case $1 in
  -S) mkdir -p "$4/tools"; touch "$4/CMakeCache.txt"; echo "-- Configuring done"
      cp "$STANDIN_PLAYER" "$4/tools/player"; printf '#!/bin/sh\nmkdir -p "$1"\n' >"$4/tools/make-demo"
      chmod +x "$4/tools/make-demo" ;;
  --build) for percent in 5 30 30 12 65 100; do printf '[%3d%%] Building CXX object part%d.o\n' $percent $percent; done
      if [ -n "${BUILD_FAILS-}" ]; then echo "part.cpp:1:1: error: a broken part"; exit 2; fi ;;
esac
STANDIN
chmod +x "$work/bin/cmake"
# first_build [NAME=VALUE...]: scripts/play in the stand-in tree.
cat >"$work/first-build" <<STANDIN
#!/bin/sh
exec env PATH="$work/bin:\$PATH" STANDIN_PLAYER="$tree/build/release/tools/player" JOBS=2 PLAYER_HEADLESS=1 "\$@" \\
  bash "$fresh/scripts/play"
STANDIN
first_build() { sh "$work/first-build" "$@"; }
expect 0 "in $fresh/build/demo" first_build
printf '%s\n' "installing 2 packages" \
  "scripts/play: building the player in $fresh/build/release: about 11 processor-minutes the first time (2 jobs)" \
  "scripts/play: building: 5%" "scripts/play: building: 30%" "scripts/play: building: 65%" \
  "scripts/play: building: 100%" "scripts/play: writing the demo project into $fresh/build/demo" >"$work/steps.txt"
grep -v "^in " "$work/out.txt" | diff "$work/steps.txt" - || { echo "FAILED: the steps of a first build"; failures=$((failures + 1)); }
grep -qF -- "-- Configuring done" "$fresh/build/release/play-build.log" || { echo "FAILED: no build log"; failures=$((failures + 1)); }
expect 0 "in $fresh/build/demo" first_build
[ "$(wc -l <"$work/out.txt")" -eq 1 ] || { echo "FAILED: a start that builds nothing said more:"; cat "$work/out.txt"; failures=$((failures + 1)); }
touch -d '30 minutes ago' "$fresh/build/release/.play-built"
touch "$fresh/base/changed.cpp"
expect 1 "part.cpp:1:1: error: a broken part" first_build BUILD_FAILS=1
grep -qF "the build failed" "$work/out.txt" || { echo "FAILED: a failed build is not said"; failures=$((failures + 1)); }
expect 0 "building the player again in $fresh/build/release" first_build
# On a terminal the percentage is one line that changes.
touch "$fresh/base/changed.cpp"
expect 0 "scripts/play: building: 100%" script -qec "sh $work/first-build" /dev/null
grep -qF "building:  65%" "$work/out.txt" || { echo "FAILED: no percentage on a terminal"; failures=$((failures + 1)); }
grep -qE $'building: 100%\r?$' "$work/out.txt" || { echo "FAILED: the percentage's line was not ended"; failures=$((failures + 1)); }
grep -qF "building:  12%" "$work/out.txt" && { echo "FAILED: the percentage went back"; failures=$((failures + 1)); }

# scripts/install-packages names what it installs, through stand-ins of
# dpkg-query (two packages missing), sudo and apt-get.
printf '#!/bin/sh\ncase $3 in xvfb | openbox) exit 1 ;; esac\necho "install ok installed"\n' >"$work/bin/dpkg-query"
printf '#!/bin/sh\nexec "$@"\n' >"$work/bin/sudo"
printf '#!/bin/sh\necho "apt-get $*" >>"%s/apt-get.args"\n' "$work" >"$work/bin/apt-get"
chmod +x "$work/bin/dpkg-query" "$work/bin/sudo" "$work/bin/apt-get"
expect 0 "installing 2 packages with apt-get: xvfb openbox" env PATH="$work/bin:$PATH" bash "$scripts/install-packages"
grep -qF -- "install -y --no-install-recommends xvfb openbox" "$work/apt-get.args" ||
  { echo "FAILED: apt-get was not asked for the missing packages"; failures=$((failures + 1)); }

# Without a display: a command that writes a picture of the title, which runs.
expect 1 "PLAYER_DUMP_FRAME=title.png" env -u DISPLAY -u WAYLAND_DISPLAY -u PLAYER_HEADLESS bash "$tree/scripts/play"
hint=$(grep -F "PLAYER_DUMP_FRAME=" "$work/out.txt")
expect 0 "in $tree/build/demo: $here/title.png" bash -c "$hint"
cd "$source_root" || exit 1

[ $failures -eq 0 ]
