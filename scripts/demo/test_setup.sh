#!/usr/bin/env bash
# Checks the demo set-up: builds it in a temporary directory (never calling
# apt-get) and checks the drive, the configuration record, the archives and
# their WADs, re-runs, the recording stand-in, the game scripts' command-line
# translation and stand-in, and, where chocolate-doom and Freedoom are
# installed, that every generated level and demo plays in the engine.
set -uo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
work="$(mktemp -d "${TMPDIR:-/tmp}/zorpel-demo-test.XXXXXX")"
trap 'rm -rf "$work"' EXIT
export ZORPEL_DEMO_INSTALL=no HOME="$work/home"
unset ZORPEL_RECORD_TO ZORPEL_RECORD_EXIT ZORPEL_DEMO_ENGINE ZORPEL_DEMO_IWAD_DIRS
mkdir -p "$HOME"

failures=0
fail() { echo "FAIL: $*"; failures=$((failures + 1)); }
check() { local what="$1"; shift; "$@" || fail "$what"; }

wadtool() { python3 "$here/wadtool.py" "$@"; }
first_marker() {  # the first E?M? directory entry, as the launcher finds it
  wadtool list "$1" | awk 'NR > 1 && !found && substr($1,1,1) == "E" && substr($1,3,1) == "M" { print $1; found = 1 }'
}
sums() { (cd "$1" && find . -type f ! -name '.zorpel-demo-*' -print0 | sort -z | xargs -0 sha256sum); }

# --- a set-up with whatever engine and IWADs the machine has --------------------
root="$work/root"
out="$("$here/setup.sh" "$root" 2>&1)" || fail "setup.sh failed: $out"
doom="$root/c/DOOM"
wads="$root/c/WADS"
for f in DOOM.EXE DOOM2.EXE; do
  check "$f is executable" test -x "$doom/$f"
done

# The configuration record: 431 bytes, paths, version, switches.
python3 - "$doom/zorpel3.cfg" <<'EOF' || fail "zorpel3.cfg content"
import struct, sys
r = open(sys.argv[1], "rb").read()
assert len(r) == 431, len(r)
assert r[0:24] == b"C:\\DOOM".ljust(24), r[0:24]
assert r[24:48] == b"C:\\WADS".ljust(24), r[24:48]
assert r[48:49] == b"3"
assert struct.unpack_from("<hhhh", r, 49) == (-1, -1, 0, 0)
assert r[81:83] == b"50"
assert struct.unpack_from("<h", r, 131) == (-1,)
assert r[107:131] == bytes(24) and r[281:] == bytes(150)
assert r[135:279] == b" " * 144
assert struct.unpack_from("<h", r, 279) == (1,)
EOF

# Archives: members, comments, and the level each WAD is played as.
declare -A members=(
  [FDE2M7.ZIP]="FDE2M7.WAD E2M7DEMO.LMP README.TXT"
  [FDE2M4.ZIP]="FDE2M4.WAD README.TXT"
  [TWOLEVS.ZIP]="FDE3M1.WAD FDE3M2.WAD README.TXT"
  [FD2MAP05.ZIP]="FD2MAP05.WAD MAP05DEM.LMP README.TXT"
  [DEMOS.ZIP]="DEMO1.LMP DEMO2.LMP README.TXT"
  [NOLEVEL.ZIP]="SOUNDS.WAD README.TXT"
  [freedoom-extra-levels.zip]="FDE3M5.WAD level-notes-e3m5.txt"
  [FD2MAP07.ZIP]="FD2MAP07.WAD README.TXT"
  [FDLEVEL.ZIP]="FDLEVEL.WAD FDLEVEL.DEH README.TXT"
)
declare -A marker=([FDE2M7.WAD]=E2M7 [FDE2M4.WAD]=E2M4 [FDE3M1.WAD]=E3M1
                   [FDE3M2.WAD]=E3M2 [FDE3M5.WAD]=E3M5 [SOUNDS.WAD]="" [FD2MAP05.WAD]=""
                   [FD2MAP07.WAD]="" [FDLEVEL.WAD]=E2M2)
x="$work/x"
for zip in "${!members[@]}"; do
  listed="$(unzip -Z1 "$wads/$zip" 2>/dev/null | tr '\n' ' ')"
  check "$zip members: $listed" test "$listed" = "${members[$zip]} "
  check "$zip has a comment" test -n "$(unzip -zq "$wads/$zip" | tr -d '[:space:]')"
  check "$zip tests clean" unzip -tqq "$wads/$zip"
  rm -rf "$x"; mkdir -p "$x"; unzip -qo "$wads/$zip" -d "$x"
  for m in ${members[$zip]}; do
    case "$m" in
      *.WAD)
        check "$m is a PWAD" test "$(head -c4 "$x/$m")" = PWAD
        check "$m's first level marker" test "$(first_marker "$x/$m")" = "${marker[$m]}" ;;
      *.TXT) check "$m has DOS line ends" grep -q $'\r$' "$x/$m" ;;
    esac
  done
done
rm -rf "$x"; mkdir -p "$x"; unzip -qo "$wads/FD2MAP05.ZIP" -d "$x"
check "FD2MAP05.WAD holds MAP05" sh -c "python3 '$here/wadtool.py' list '$x/FD2MAP05.WAD' | grep -q '^MAP05 '"
rm -rf "$x"; mkdir -p "$x"; unzip -qo "$wads/FD2MAP07.ZIP" -d "$x"
check "FD2MAP07.WAD holds MAP07" sh -c "python3 '$here/wadtool.py' list '$x/FD2MAP07.WAD' | grep -q '^MAP07 '"
rm -rf "$x"; mkdir -p "$x"; unzip -qo "$wads/FDE2M4.ZIP" -d "$x"
check "FDE2M4's marker stands after other lumps" \
  test "$(wadtool list "$x/FDE2M4.WAD" | sed -n 2p | cut -d' ' -f1)" != E2M4

# Re-runs change nothing; a file the player changed is kept even when the
# set-up has to rebuild; a file the set-up did not make is left alone.
before="$(sums "$root")"
"$here/setup.sh" "$root" >/dev/null 2>&1 || fail "second run failed"
check "second run leaves the files as they were" test "$(sums "$root")" = "$before"
printf 'X' | dd of="$doom/zorpel3.cfg" bs=1 seek=48 conv=notrunc status=none
echo "saved game" >"$doom/DOOMSAV0.DSG"
rm -f "$wads/DEMOS.ZIP" "$root/.zorpel-demo-stamp"
out="$("$here/setup.sh" "$root" 2>&1)" || fail "rebuild failed: $out"
check "a changed zorpel3.cfg is kept" test "$(dd if="$doom/zorpel3.cfg" bs=1 skip=48 count=1 status=none)" = X
check "the rebuild says it kept it" grep -q 'keeping c/DOOM/zorpel3.cfg' <<<"$out"
check "a missing archive is rebuilt" test -f "$wads/DEMOS.ZIP"
check "other files are left alone" grep -qx "saved game" "$doom/DOOMSAV0.DSG"
check "an unchanged archive is rebuilt byte for byte" \
  test "$(sha256sum <"$wads/FDE2M7.ZIP")" = "$(grep ' ./c/WADS/FDE2M7.ZIP$' <<<"$before" | cut -d' ' -f1)  -"

# start.sh maps the drive and starts the program in C:\DOOM; a drive table
# the player set is left as it is.
seen="$(env -u ZORPEL_DRIVES "$here/start.sh" "$root" sh -c 'printf "%s|%s" "$ZORPEL_DRIVES" "$(pwd -P)"')"
check "start.sh maps C: and starts in the DOOM directory: $seen" test "$seen" = "C=$root/c|$doom"
seen="$(cd "$work" && ZORPEL_DRIVES="D=/srv" "$here/start.sh" "$work/untouched" sh -c 'printf "%s|%s" "$ZORPEL_DRIVES" "$(pwd -P)"')"
check "start.sh keeps the player's drives: $seen" test "$seen" = "D=/srv|$(cd "$work" && pwd -P)"
check "start.sh with the player's drives prepares nothing" test ! -e "$work/untouched"

# --- recording stand-ins ---------------------------------------------------------
expect_record() {  # expect_record FILE EXE CWD ARG...: the last record in FILE
  local file="$1" exe="$2" cwd="$3"
  shift 3
  local want got
  want="$(printf 'exe=%s\ncwd=%s\n' "$exe" "$cwd"; for a in "$@"; do printf 'arg=%s\n' "$a"; done)"
  got="$(awk '/^exe=/ { r = "" } { r = r $0 "\n" } END { printf "%s", r }' "$file" | grep -v -e '^file=' -e '^end$')"
  [ "$got" = "$want" ] || { echo "record differs:"; diff <(echo "$want") <(echo "$got"); return 1; }
}
rec="$work/rec"; mkdir -p "$rec/DOOM"
cp "$here/recording_game.sh" "$rec/DOOM/DOOM2.EXE"
touch "$rec/DOOM/A.WAD"
(cd "$rec/DOOM" && ZORPEL_RECORD_TO="$rec/log" ./DOOM2.EXE -file A.WAD B.WAD "" -warp 5) ||
  fail "recording_game.sh exit status"
check "recording_game.sh record" expect_record "$rec/log" DOOM2.EXE "$(cd "$rec/DOOM" && pwd -P)" \
  -file A.WAD B.WAD "" -warp 5
check "recording_game.sh lists the directory" grep -qx 'file=A.WAD' "$rec/log"
(cd "$doom" && ZORPEL_RECORD_TO="$rec/log" ZORPEL_RECORD_EXIT=3 ./DOOM.EXE -playdemo DEMO1 -skill 3)
check "DOOM.EXE passes on ZORPEL_RECORD_EXIT" test $? -eq 3
check "DOOM.EXE in recording mode" expect_record "$rec/log" DOOM.EXE "$doom" -playdemo DEMO1 -skill 3
check "records are appended" test "$(grep -c '^end$' "$rec/log")" -eq 2

# --- the game scripts' translation, through a fake engine ---------------------------
fake="$work/fake"; mkdir -p "$fake"
cat >"$fake/engine" <<EOF
#!/usr/bin/env bash
printf '%s\n' "\$@" >"$fake/args"
# FAKE_END=error fails as a broken WAD makes it; FAKE_END=recorded ends a
# recording as Chocolate Doom does, with status 255.
case "\${FAKE_END:-}" in
  error) echo "W_LumpLength: 3653 >= numlumps" >&2; exit 255 ;;
  recorded) echo "Demo MYDEMO.lmp recorded" >&2; echo >&2; exit 255 ;;
esac
EOF
chmod +x "$fake/engine"
ZORPEL_DEMO_ENGINE="$fake/engine" "$here/setup.sh" "$work/fakeroot" >/dev/null 2>&1 ||
  fail "set-up with a fake engine"
fdoom="$work/fakeroot/c/DOOM"
iwad_of() { (eval "$(grep '^iwad=' "$fdoom/$1")"; printf '%s' "$iwad"); }
# Without Freedoom installed, a file that reads as an IWAD is enough: the
# translation is checked, not the engine.
for exe in DOOM.EXE DOOM2.EXE; do
  if [ ! -r "$(iwad_of "$exe")" ]; then
    printf 'IWAD' >"$fake/$exe.wad"
    sed -i "s|^iwad=.*|iwad=$fake/$exe.wad|" "$fdoom/$exe"
  fi
done
i1="$(iwad_of DOOM.EXE)"; i2="$(iwad_of DOOM2.EXE)"
touch "$fdoom/demo1.lmp"
run_game() {  # run_game EXE ARG...: the engine's arguments, one line each
  rm -f "$fake/args"
  (cd "$fdoom" && SDL_VIDEODRIVER=dummy "./$1" "${@:2}" </dev/null >/dev/null 2>&1)
  tr '\n' ' ' <"$fake/args" 2>/dev/null
}
check "DOOM.EXE engine command" test "$(run_game DOOM.EXE -file A.WAD -warp 2 7 -skill 3 -nosfx)" = \
  "-iwad $i1 -savedir . -file A.WAD -warp 2 7 -skill 3 -nosfx "
check "a demo name finds its file in any case" test "$(run_game DOOM.EXE -playdemo DEMO1)" = \
  "-iwad $i1 -savedir . -playdemo demo1.lmp "
check "an unknown demo name is passed as given" test "$(run_game DOOM.EXE -playdemo DEMO9)" = \
  "-iwad $i1 -savedir . -playdemo DEMO9 "
check "-recordfrom becomes -loadgame and -record" test "$(run_game DOOM.EXE -recordfrom 2 MYDEMO -skill 3)" = \
  "-iwad $i1 -savedir . -loadgame 2 -record MYDEMO -skill 3 "
check "DOOM II warp drops an episode word" test "$(run_game DOOM2.EXE -warp N/A 5 -turbo)" = \
  "-iwad $i2 -savedir . -warp 5 -turbo "
check "DOOM II warp with the map alone" test "$(run_game DOOM2.EXE -warp 5 -skill 2)" = \
  "-iwad $i2 -savedir . -warp 5 -skill 2 "
check "-turbo before another option gets its default" test "$(run_game DOOM.EXE -turbo -nomouse)" = \
  "-iwad $i1 -savedir . -turbo 200 -nomouse "

# An add-on's own save directory, named by the launch in _zorpel_.eng; a
# value that is no relative path of DOS names of a directory there is not taken.
mkdir -p "$fdoom/ADDONS/FDE2M7"
printf 'savedir=ADDONS/FDE2M7\r\n' >"$fdoom/_zorpel_.eng"
check "the add-on's save directory reaches the engine" test "$(run_game DOOM.EXE -file FDE2M7.WAD)" = \
  "-iwad $i1 -savedir ADDONS/FDE2M7 -file FDE2M7.WAD "
printf 'savedir=../c\r\n' >"$fdoom/_zorpel_.eng"
check "a save directory outside the DOOM directory is not taken" test "$(run_game DOOM.EXE -file FDE2M7.WAD)" = \
  "-iwad $i1 -savedir . -file FDE2M7.WAD "
# A loose WAD named by its DOS path reaches the engine as its host file;
# a line whose host file is not there changes nothing.
mkdir -p "$fake/loose wads"
: >"$fake/loose wads/map.wad"
printf 'savedir=ADDONS/FDE2M7\r\nfile=C:\\WADS\\MAP.WAD %s\r\nfile=C:\\WADS\\GONE.WAD %s\r\n' \
  "$fake/loose wads/map.wad" "$fake/loose wads/gone.wad" >"$fdoom/_zorpel_.eng"
check "a loose WAD reaches the engine as its host file" test \
  "$(run_game DOOM.EXE -file 'C:\WADS\MAP.WAD' 'C:\WADS\GONE.WAD' FDE2M7.WAD | tr -d '\n')" = \
  "-iwad $i1 -savedir ADDONS/FDE2M7 -file $fake/loose wads/map.wad C:\WADS\GONE.WAD FDE2M7.WAD "
rm -f "$fdoom/_zorpel_.eng"
# The add-on's recordings go into its directory and are played from there
# first; an engine of zengines.txt that Launch names starts with its
# family's options, the add-on's settings file and the level it takes.
printf 'savedir=ADDONS/FDE2M7\r\n' >"$fdoom/_zorpel_.eng"
check "an add-on's recording goes into its directory" test "$(run_game DOOM.EXE -record TAKE1)" = \
  "-iwad $i1 -savedir ADDONS/FDE2M7 -record ADDONS/FDE2M7/TAKE1 "
touch "$fdoom/ADDONS/FDE2M7/TAKE1.lmp" "$fdoom/TAKE1.LMP"
check "an add-on's recording is played from its directory" test "$(run_game DOOM.EXE -playdemo take1)" = \
  "-iwad $i1 -savedir ADDONS/FDE2M7 -playdemo ADDONS/FDE2M7/TAKE1.lmp "
check "the DOOM directory's demos are found under an add-on too" test "$(run_game DOOM.EXE -playdemo demo1)" = \
  "-iwad $i1 -savedir ADDONS/FDE2M7 -playdemo demo1.lmp "
mkdir -p "$fake/named"
cp "$fake/engine" "$fake/named/dsda-doom"
printf 'engine=dsda-doom %s\r\n' "$fake/named/dsda-doom" >"$fdoom/zengines.txt"
printf 'savedir=ADDONS/FDE2M7\r\nengine=dsda-doom\r\ncomplevel=9\r\n' >"$fdoom/_zorpel_.eng"
check "the engine and level Launch names are taken" test "$(run_game DOOM.EXE -warp 1 1)" = \
  "-iwad $i1 -save ADDONS/FDE2M7 -config ADDONS/FDE2M7/dsda-doom.cfg -complevel 9 -warp 1 1 "
printf 'engine=prboom\r\ncomplevel=mbf21\r\n' >"$fdoom/_zorpel_.eng"
check "an engine not in zengines.txt and a level it does not take are not" test "$(run_game DOOM.EXE -warp 1 1)" = \
  "-iwad $i1 -savedir . -warp 1 1 "
rm -rf "$fdoom/_zorpel_.eng" "$fdoom/zengines.txt" "$fdoom/TAKE1.LMP" "$fdoom/ADDONS"
# A failing engine's last lines are shown; a normal end of recording is no failure.
shown="$(cd "$fdoom" && FAKE_END=error SDL_VIDEODRIVER=dummy ./DOOM.EXE -file BROKEN.WAD </dev/null 2>&1)"
check "a failing engine's message is shown" grep -qx '   W_LumpLength: 3653 >= numlumps' <<<"$shown"
check "a failing engine is reported" grep -q 'the engine ended with status 255' <<<"$shown"
shown="$(cd "$fdoom" && FAKE_END=recorded SDL_VIDEODRIVER=dummy ./DOOM.EXE -record MYDEMO </dev/null 2>&1)"
check "a normal end of recording is not reported" test -z "$(grep 'ended with status' <<<"$shown")"

# Chocolate Doom reads the DOOM directory's settings, which keep ENDOOM off
# (without a display it would wait for a key for ever); the manual is there.
mkdir -p "$fake/choc"
cp "$fake/engine" "$fake/choc/chocolate-doom"
ZORPEL_DEMO_ENGINE="$fake/choc/chocolate-doom" "$here/setup.sh" "$work/chocroot" >/dev/null 2>&1 ||
  fail "set-up with chocolate-doom"
sed -i "s|^iwad=.*|iwad=$fake/DOOM.EXE.wad|" "$work/chocroot/c/DOOM/DOOM.EXE"
printf 'IWAD' >"$fake/DOOM.EXE.wad"
rm -f "$fake/args"
(cd "$work/chocroot/c/DOOM" && SDL_VIDEODRIVER=dummy ./DOOM.EXE -warp 1 1 </dev/null >/dev/null 2>&1)
check "chocolate-doom is started with the DOOM directory's settings" \
  test "$(tr '\n' ' ' <"$fake/args" 2>/dev/null)" = "-iwad $fake/DOOM.EXE.wad -savedir . -extraconfig chocolate-doom.cfg -warp 1 1 "
check "the engine settings turn ENDOOM off" grep -qE '^show_endoom +0$' "$work/chocroot/c/DOOM/chocolate-doom.cfg"
check "the manual is in the DOOM directory" cmp -s "$work/chocroot/c/DOOM/ZORPEL.TXT" "$here/../../manual/ZORPEL.TXT"

# Stand-in without a display, and without an engine: shows the command line.
rm -f "$fake/args"
shown="$(cd "$fdoom" && env -u DISPLAY -u WAYLAND_DISPLAY -u SDL_VIDEODRIVER ./DOOM.EXE -file A.WAD </dev/null 2>&1)"
check "no display: stand-in shows the command line" grep -q 'DOOM.EXE -file A.WAD' <<<"$shown"
check "no display: the engine is not run" test ! -e "$fake/args"
ZORPEL_DEMO_ENGINE="$work/none" "$here/setup.sh" "$work/noengine" >/dev/null 2>&1 || fail "set-up without an engine"
shown="$(cd "$work/noengine/c/DOOM" && SDL_VIDEODRIVER=dummy ./DOOM2.EXE -warp 5 </dev/null 2>&1)"
check "no engine: stand-in says so" grep -q 'no DOOM engine is installed' <<<"$shown"
check "no engine: shows the command line" grep -q 'DOOM2.EXE -warp 5' <<<"$shown"

# --- without IWADs: rooms under the same level names ---------------------------------
ZORPEL_DEMO_IWAD_DIRS="$work/nowhere" "$here/setup.sh" "$work/rooms" >/dev/null 2>&1 ||
  fail "set-up without IWADs"
rm -rf "$x"; mkdir -p "$x"; unzip -qo "$work/rooms/c/WADS/FDE2M7.ZIP" -d "$x"
check "room WAD keeps the level name" test "$(first_marker "$x/FDE2M7.WAD")" = E2M7

# --- the engine plays every level and demo ------------------------------------------
engine=/usr/games/chocolate-doom
iwad1=/usr/share/games/doom/freedoom1.wad
iwad2=/usr/share/games/doom/freedoom2.wad
if [ -x "$engine" ] && [ -r "$iwad1" ] && [ -r "$iwad2" ]; then
  play="$work/play"; mkdir -p "$play"
  # timedemo LABEL IWAD DEMO [WAD...]: in the background, the demo played to
  # its end (all 415 tics) with the WADs loaded; each run has its own HOME.
  jobs_run=0
  timedemo() {
    local label="$1" iwad="$2" demo="$3"; shift 3
    local files=() w n=$((jobs_run += 1))
    for w in "$@"; do files+=(-file "$w"); done
    printf '%s' "$label" >"$play/job$n.label"
    (
      mkdir -p "$play/home$n"
      log="$(cd "$play" && HOME="$play/home$n" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
        timeout 120 "$engine" -iwad "$iwad" "${files[@]}" -timedemo "$demo" -nosound </dev/null 2>&1)"
      grep -q '^timed 415 gametics' <<<"$log" && touch "$play/job$n.ok"
    ) &
  }
  for zip in FDE2M7.ZIP FDE2M4.ZIP TWOLEVS.ZIP FD2MAP05.ZIP DEMOS.ZIP freedoom-extra-levels.zip FD2MAP07.ZIP \
             FDLEVEL.ZIP; do
    unzip -qo "$wads/$zip" -d "$play"
  done
  unzip -qo "$work/rooms/c/WADS/FDE2M7.ZIP" FDE2M7.WAD -d "$play/room"
  for level in 2:4:FDE2M4 3:1:FDE3M1 3:2:FDE3M2 3:5:FDE3M5 2:2:FDLEVEL; do
    IFS=: read -r e m w <<<"$level"
    wadtool demo "$play/T$w.LMP" --episode "$e" --map "$m"
  done
  wadtool demo "$play/TFD2MAP07.LMP" --episode 1 --map 7
  # The patch: the engine reads it with no warning of its own.
  deh_log="$(cd "$play" && HOME="$play/home-deh" SDL_VIDEODRIVER=dummy SDL_AUDIODRIVER=dummy \
    timeout 120 "$engine" -iwad "$iwad1" -file FDLEVEL.WAD -deh FDLEVEL.DEH -timedemo TFDLEVEL.LMP -nosound \
    </dev/null 2>&1)"
  check "FDLEVEL.DEH is taken without a warning" test -z "$(grep 'FDLEVEL.DEH:' <<<"$deh_log")"
  check "FDLEVEL.WAD plays with its patch" grep -q '^timed 415 gametics' <<<"$deh_log"
  timedemo "E2M7DEMO plays on FDE2M7.WAD" "$iwad1" E2M7DEMO.LMP FDE2M7.WAD
  timedemo "MAP05DEM plays on FD2MAP05.WAD" "$iwad2" MAP05DEM.LMP FD2MAP05.WAD
  timedemo "FD2MAP07.WAD loads as MAP07" "$iwad2" TFD2MAP07.LMP FD2MAP07.WAD
  timedemo "DEMO1 plays on the plain game" "$iwad1" DEMO1.LMP
  timedemo "DEMO2 plays on the plain game" "$iwad1" DEMO2.LMP
  for level in 2:4:FDE2M4 3:1:FDE3M1 3:2:FDE3M2 3:5:FDE3M5; do
    IFS=: read -r e m w <<<"$level"
    timedemo "$w.WAD loads as E${e}M$m" "$iwad1" "T$w.LMP" "$w.WAD"
  done
  timedemo "both WADs of TWOLEVS load together" "$iwad1" TFDE3M2.LMP FDE3M1.WAD FDE3M2.WAD
  timedemo "the room loads" "$iwad1" E2M7DEMO.LMP room/FDE2M7.WAD
  wait
  for ((n = 1; n <= jobs_run; n++)); do
    check "$(cat "$play/job$n.label")" test -e "$play/job$n.ok"
  done
else
  echo "skipped the engine checks: chocolate-doom or Freedoom is not installed"
fi

if [ "$failures" -ne 0 ]; then
  echo "$failures check(s) failed"
  exit 1
fi
echo "demo set-up: all checks passed"
