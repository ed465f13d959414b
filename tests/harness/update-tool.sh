# The update tool in a test: one copy runs per user, so each test's copies get a lock
# folder of their own, and a run unattended as a station without a display makes it.

# The update tools that run_update and start_calibration start take the user's own lock
# until own_lock gives them one.
own_lock_command=()

# own_lock FOLDER: sets own_lock_command to a prefix that runs a command with FOLDER in
# place of the update tool's per-user lock folder (/tmp/tervex-<uid> as the command sees
# it), in a private mount namespace: the command's update tools never meet another's
# lock, wherever the station lies. Empty where no such namespace can be made.
own_lock() {
  local folder=$1
  local bind='lock=/tmp/tervex-$(id -u); mkdir -p -m 700 "$lock" && mount --bind "$1" "$lock" && shift && exec "$@"'
  own_lock_command=()
  mkdir -p "$folder"
  chmod 700 "$folder"
  if unshare --mount --propagation private true 2> /dev/null; then
    own_lock_command=(unshare --mount --propagation private sh -c "$bind" sh "$folder")
  elif unshare --user --map-root-user --mount true 2> /dev/null; then
    own_lock_command=(unshare --user --map-root-user --mount sh -c "$bind" sh "$folder")
  fi
}

# run_update STATION: runs the update tool unattended (off screen without a display)
# and sets update_code to its exit code.
run_update() {
  local station=$1
  update_code=0
  if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
    QT_QPA_PLATFORM=offscreen "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 ||
      update_code=$?
  else
    "${own_lock_command[@]}" "$station/TervexAutoUpdate" > "$station/update.log" 2>&1 || update_code=$?
  fi
}
