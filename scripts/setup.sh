#!/usr/bin/env bash
# Installs every Debian package the project needs. Safe to run again: it only
# calls apt-get when something is missing.
set -euo pipefail

packages=(
    g++ clang cmake ninja-build pkg-config git
    qt6-base-dev qt6-base-dev-tools libgl-dev
    fonts-nanum
    fcitx5-frontend-qt6
    inspircd openssl
    libsqlite3-dev sqlite3
    googletest libgtest-dev libgmock-dev libbenchmark-dev
    libclang-rt-14-dev
)

missing=()
for p in "${packages[@]}"; do
    if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
        missing+=("$p")
    fi
done

if [ ${#missing[@]} -eq 0 ]; then
    exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then
    SUDO="sudo"
fi
echo "setup: installing ${missing[*]}"
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get update -qq
$SUDO env DEBIAN_FRONTEND=noninteractive apt-get install -y -qq --no-install-recommends "${missing[@]}"
# Debian starts the packaged InspIRCd as a system service; the project runs its
# own instances on free loopback ports and needs none of it.
if command -v systemctl >/dev/null 2>&1; then
    $SUDO systemctl disable --now inspircd >/dev/null 2>&1 || true
fi
