#!/usr/bin/env bash
# scripts/setup-deps for root, a user with sudo, a user whom sudo refuses and a user without
# sudo, and while another install holds apt's lock. Stand-ins for id, sudo, apt-get and
# dpkg-query come first on a PATH that holds nothing else but the plain tools the script uses;
# they write what they were asked into a log.
set -uo pipefail
source_dir=$(cd "$(dirname "$0")/../.." && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
failures=0

fail() {
  echo "FAILED: $*" >&2
  failures=$((failures + 1))
}

# The script under test, beside a short package list of its own.
mkdir -p "$work/scripts"
cp "$source_dir/scripts/setup-deps" "$work/scripts/"
printf '# test list\npkg-present\n\npkg-missing\n' >"$work/scripts/packages.txt"

# Plain tools, without sudo.
mkdir -p "$work/tools"
for tool in bash cat dirname env grep mktemp rm sleep; do
  ln -s "$(command -v "$tool")" "$work/tools/$tool"
done

mkdir -p "$work/stubs" "$work/sudo"
cat >"$work/stubs/id" <<'EOF'
#!/bin/bash
case "$1" in -u) echo "$FAKE_UID" ;; -un) echo tester ;; *) exit 1 ;; esac
EOF
cat >"$work/stubs/dpkg-query" <<'EOF'
#!/bin/bash
pkg=${!#}
if [[ " $FAKE_INSTALLED " == *" $pkg "* ]]; then printf 'install ok installed'; exit 0; fi
echo "dpkg-query: no packages found matching $pkg" >&2
exit 1
EOF
cat >"$work/stubs/apt-get" <<'EOF'
#!/bin/bash
echo "apt-get DEBIAN_FRONTEND=${DEBIAN_FRONTEND:-} $*" >>"$FAKE_LOG"
held=$(cat "$FAKE_LOCKS" 2>/dev/null || echo 0)
if ((held > 0)); then
  echo $((held - 1)) >"$FAKE_LOCKS"
  echo "E: Could not get lock /var/lib/dpkg/lock-frontend. It is held by process 4242 (apt-get)" >&2
  exit 100
fi
EOF
# Like the real one: the command runs with a clean environment; refuses when told to.
cat >"$work/sudo/sudo" <<'EOF'
#!/bin/bash
echo "sudo $*" >>"$FAKE_LOG"
if [[ "${FAKE_SUDO:-}" == refuse ]]; then
  echo "Sorry, user tester may not run sudo on this host." >&2
  exit 1
fi
[[ "$1" == -v ]] && exit 0
exec env -i PATH="$PATH" FAKE_LOG="$FAKE_LOG" FAKE_LOCKS="$FAKE_LOCKS" "$@"
EOF
chmod +x "$work"/stubs/* "$work"/sudo/*

# run NAME UID PATH-DIRS [VAR=VALUE...]: runs the script; its status, output and log are kept.
run() {
  local name=$1 uid=$2 dirs=$3
  shift 3
  : >"$work/$name.log"
  env -i PATH="$dirs" FAKE_UID="$uid" FAKE_INSTALLED="pkg-present" FAKE_LOG="$work/$name.log" \
    FAKE_LOCKS="$work/$name.locks" NR_APT_LOCK_POLL=0 "$@" \
    "$work/tools/bash" "$work/scripts/setup-deps" >"$work/$name.out" 2>&1
  echo $? >"$work/$name.status"
}
status() { cat "$work/$1.status"; }
logged() { grep -qF -- "$2" "$work/$1.log"; }
said() { grep -qF -- "$2" "$work/$1.out"; }

with_sudo="$work/stubs:$work/sudo:$work/tools"
without_sudo="$work/stubs:$work/tools"
install_line="install -y --no-install-recommends pkg-missing"
root_command="apt-get update && DEBIAN_FRONTEND=noninteractive apt-get install -y --no-install-recommends pkg-missing"

run root 0 "$with_sudo"
[[ $(status root) == 0 ]] || fail "root: status $(status root)"
logged root "apt-get DEBIAN_FRONTEND=noninteractive -q -o DPkg::Lock::Timeout=900 update" || fail "root: no update"
logged root "$install_line" || fail "root: no install of the missing package only"
logged root "pkg-present" && fail "root: installs what is there"
logged root "sudo" && fail "root: went through sudo"

run sudoer 1000 "$with_sudo"
[[ $(status sudoer) == 0 ]] || fail "sudoer: status $(status sudoer)"
logged sudoer "sudo env DEBIAN_FRONTEND=noninteractive apt-get" || fail "sudoer: apt-get not through sudo env"
logged sudoer "apt-get DEBIAN_FRONTEND=noninteractive -q -o DPkg::Lock::Timeout=900 $install_line" ||
  fail "sudoer: DEBIAN_FRONTEND did not reach apt-get through sudo"

for kind in refused:"$with_sudo" nosudo:"$without_sudo"; do
  name=${kind%%:*}
  run "$name" 1000 "${kind#*:}" FAKE_SUDO=refuse
  [[ $(status "$name") != 0 ]] || fail "$name: succeeded without installing"
  said "$name" "$root_command" || fail "$name: does not print the command to run as root"
  said "$name" "sudo is not available to tester" || fail "$name: does not say why it stops"
  logged "$name" "apt-get" && fail "$name: ran apt-get"
done

echo 2 >"$work/locked.locks"
run locked 0 "$with_sudo"
[[ $(status locked) == 0 ]] || fail "locked: status $(status locked) after the lock was freed"
said locked "another install holds apt's lock; waiting" || fail "locked: does not say it waits"
[[ $(grep -c "apt-get" "$work/locked.log") == 4 ]] || fail "locked: expected two refused and two good runs"

echo 99 >"$work/stuck.locks"
run stuck 0 "$with_sudo" NR_APT_LOCK_WAIT=0
[[ $(status stuck) != 0 ]] || fail "stuck: succeeded though the lock was never freed"

printf 'pkg-present\n' >"$work/scripts/packages.txt"
run complete 1000 "$without_sudo"
[[ $(status complete) == 0 ]] || fail "complete: status $(status complete)"
[[ -s "$work/complete.log" ]] && fail "complete: called apt or sudo with nothing missing"

if ((failures > 0)); then
  for out in "$work"/*.out; do echo "--- $(basename "$out")"; cat "$out"; done >&2
  exit 1
fi
echo "setup-deps: every user kind behaves"
