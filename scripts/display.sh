# Sourced by the scripts that render (tests, contact sheets): gives them a
# display and software GL. Without DISPLAY it starts a private Xvfb on the
# first free number in FIRST..LAST and sets xvfb_pid, which the caller's exit
# trap kills.
#
#   source "$root/scripts/display.sh"; start_display 140 199 [WxHxD]
xvfb_pid="${xvfb_pid:-}"
start_display() {
  local first="$1" last="$2" screen="${3:-1280x720x24}"
  if [ -z "${DISPLAY:-}" ] && command -v Xvfb >/dev/null; then
    for n in $(seq "$first" "$last"); do
      if [ ! -e "/tmp/.X11-unix/X$n" ] && [ ! -e "/tmp/.X$n-lock" ]; then
        Xvfb ":$n" -screen 0 "$screen" -nolisten tcp >/dev/null 2>&1 &
        xvfb_pid=$!
        export DISPLAY=":$n"
        sleep 1
        break
      fi
    done
  fi
  export LIBGL_ALWAYS_SOFTWARE=1
  export SDL_AUDIODRIVER="${SDL_AUDIODRIVER:-dummy}"
}
