# Sourced by the script tests that run on a full disk: re-runs the test in a mount namespace of
# its own (skipping, 77, where none can be made) and gives full_disk, which mounts a fresh 64 KiB
# tmpfs on $work/disk, copies the files given onto it and fills it to the last byte.
# The test sets $work (its scratch folder) before calling full_disk and unmounts in its trap.
if [ -z "${MRV_FULL_DISK_NS:-}" ]; then
  unshare -rm true 2>/dev/null || { echo "SKIP: no mount namespace for a small tmpfs"; exit 77; }
  MRV_FULL_DISK_NS=1 exec unshare -rm bash "$0" "$@"
fi

full_disk() {
  umount "$work/disk" 2>/dev/null
  mkdir -p "$work/disk" && mount -t tmpfs -o size=64k tmpfs "$work/disk" || exit 77
  [ $# -gt 0 ] && cp "$@" "$work/disk/"
  cat /dev/zero >"$work/disk/fill" 2>/dev/null
  return 0
}
