#!/usr/bin/env bash
# The Croatian line as the user sees it: demo showing a page of code page
# 852 with TALIX_CODEPAGE=852 in a UTF-8 terminal, rendered by tmux (a
# detached session of a fixed size, a server of its own) and compared as
# the rendered screen, not as bytes. Then Enter at the pause line, and the
# stop message on the line the Enter made.
#
#   tests/screen/demo_letters.sh DEMO
#
# TALIX_TEST_WRAPPER's words, when it is set, are put before demo (an
# emulator for a cross build's).
# Exit status 77 (skipped) when tmux is not there.
set -euo pipefail
demo=$(realpath "$1")
command -v tmux >/dev/null || { echo "tmux is not installed: skipped"; exit 77; }

dir=$(mktemp -d)
socket=talix-letters-$$
export LC_ALL=C.UTF-8
tmux() { command tmux -L "$socket" -f "$dir/tmux.conf" "$@"; }
finish() {
  tmux kill-server 2>/dev/null || true
  rm -rf "$dir"
}
trap finish EXIT

printf ' Dobro do\xe7li u sustav TALIX. \xac\x86\xa7\xe7\xd0\r\nPress Enter ?\r\n$$$\r\n' >"$dir/d.dat"
printf 'set -g status off\n' >"$dir/tmux.conf"

screen() { tmux capture-pane -p -t letters; }

# Waits until the screen's line $1 (from 1) reads $2; gives up after ten seconds.
wait_for_line() {
  for _ in $(seq 100); do
    [ "$(screen | sed -n "$1p")" = "$2" ] && return 0
    sleep 0.1
  done
  echo "line $1 never read: $2"
  echo "the screen:"
  screen
  return 1
}

expect_screen() {
  local got
  got=$(screen | head -n "$(printf '%s\n' "$1" | wc -l)")
  if [ "$got" != "$1" ]; then
    echo "expected the screen:"
    printf '%s\n' "$1"
    echo "got:"
    printf '%s\n' "$got"
    exit 1
  fi
}

# The pane outlives demo, so that its last screen can be read; the status goes to a file.
(cd "$dir" && tmux new-session -d -s letters -x 80 -y 12 \
  env -i PATH=/usr/bin:/bin LC_ALL=C.UTF-8 TALIX_CODEPAGE=852 \
  sh -c '"$@"; echo $? >status; exec sleep 600' sh ${TALIX_TEST_WRAPPER:-} "$demo")

wait_for_line 3 "Press Enter ?"
expect_screen " This is a demo version of an expert system TALIX
 Dobro došli u sustav TALIX. Čćžšđ
Press Enter ?"
# The cursor waits behind the question mark.
cursor=$(tmux display -p -t letters '#{cursor_x},#{cursor_y}')
[ "$cursor" = "13,2" ] || { echo "the cursor at $cursor, not 13,2"; exit 1; }

tmux send-keys -t letters Enter
wait_for_line 4 "Kraj demo programa."
expect_screen " This is a demo version of an expert system TALIX
 Dobro došli u sustav TALIX. Čćžšđ
Press Enter ?
Kraj demo programa."
for _ in $(seq 100); do
  [ -s "$dir/status" ] && break
  sleep 0.1
done
status=$(cat "$dir/status" 2>/dev/null || echo none)
[ "$status" = 0 ] || { echo "demo ended with status $status, not 0"; exit 1; }
echo "the screen as expected"
