#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
    g++ clang clang-format cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    dbus-daemon desktop-file-utils
    fonts-nanum
    fcitx5-frontend-qt6
    inspircd ircd-hybrid libident openssl
    libsqlite3-dev sqlite3
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libclang-rt-14-dev
)

# ngIRCd conflicts with ircd-hybrid, so it is unpacked, not installed, into a cache folder
# where the test fixtures look for it (tests/support/IrcServer.cpp); libident above is the
# one library it needs that is not installed anyway.
unpacked_packages=(ngircd)
servers_dir="${CONFAB_SERVERS_DIR:-${XDG_CACHE_HOME:-${HOME:-/tmp}/.cache}/confab/servers}"

# Daemons that the packages above would start as system services. The project runs its
# own instances on free loopback ports and needs none of them.
services=(inspircd ircd-hybrid)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -ne 0 ]; then
    echo "setup: installing ${missing[*]}"
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
    # No service starts while packages install: a policy that refuses every start, unless
    # the machine has a policy of its own.
    policy=/usr/sbin/policy-rc.d
    own_policy=""
    if [ ! -e "$policy" ]; then
        own_policy=yes
        printf '#!/bin/sh\nexit 101\n' | $SUDO tee "$policy" >/dev/null
        $SUDO chmod 755 "$policy"
        trap '$SUDO rm -f "$policy"' EXIT
    fi
    $SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends \
        "${missing[@]}"
    if [ -n "$own_policy" ]; then
        $SUDO rm -f "$policy"
        trap - EXIT
    fi
    # Any that started all the same (a machine that ran them before) is stopped for good.
    if command -v systemctl >/dev/null 2>&1; then
        for s in "${services[@]}"; do
            $SUDO systemctl disable --now "$s" >/dev/null 2>&1 || true
        done
    fi
fi

for p in "${unpacked_packages[@]}"; do
    if [ -f "$servers_dir/$p/.unpacked" ]; then
        continue
    fi
    echo "setup: unpacking $p into $servers_dir/$p"
    work="$(mktemp -d)"
    # apt-get download needs the package lists; a fresh machine may not have them yet.
    if ! (cd "$work" && apt-get download -qq "$p" 2>/dev/null); then
        $SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
        (cd "$work" && apt-get download -qq "$p")
    fi
    rm -rf "$servers_dir/$p"
    mkdir -p "$servers_dir/$p"
    dpkg-deb -x "$work"/"$p"_*.deb "$servers_dir/$p"
    rm -rf "$work"
    touch "$servers_dir/$p/.unpacked"
done
