#!/usr/bin/env bash
# Puts Confab into the user's application menu: the desktop entry (host/confab-host.desktop)
# into $XDG_DATA_HOME/applications and its icon into $XDG_DATA_HOME/icons/hicolor, with the
# entry starting scripts/run.sh of this checkout on the build that is there (as
# CONFAB_RUN_NO_BUILD=1 bash scripts/run.sh would). Nothing needs root.
#
#   bash scripts/install-desktop.sh              install, or update after the checkout moved
#   bash scripts/install-desktop.sh --uninstall  take it out of the menu again
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
data="${XDG_DATA_HOME:-}"
case "$data" in
    /*) ;;
    *) data="$HOME/.local/share" ;;  # relative values do not count
esac
apps="$data/applications"
icons="$data/icons/hicolor"
entry="$apps/confab-host.desktop"
png="$icons/128x128/apps/confab-host.png"
svg="$icons/scalable/apps/confab-host.svg"

say() { echo "install-desktop.sh: $*" >&2; }

refresh() {
    if command -v update-desktop-database >/dev/null 2>&1; then
        update-desktop-database -q "$apps" || true
    fi
    if command -v gtk-update-icon-cache >/dev/null 2>&1 && [ -f "$icons/index.theme" ]; then
        gtk-update-icon-cache -q -t "$icons" || true
    fi
}

case "${1:-}" in
    --uninstall)
        rm -f "$entry" "$png" "$svg"
        refresh
        say "removed $entry and its icon"
        exit 0
        ;;
    "") ;;
    *)
        say "unknown argument '$1' (use --uninstall or nothing)"
        exit 2
        ;;
esac

# One argument of the entry's Exec line: in double quotes, with ", `, $ and \ escaped, then
# every \ doubled for the entry's string type and % doubled for its field codes.
exec_argument() {
    local s="$1"
    s="${s//\\/\\\\}"
    s="${s//\"/\\\"}"
    s="${s//\`/\\\`}"
    s="${s//\$/\\\$}"
    s="${s//\\/\\\\}"
    s="${s//%/%%}"
    printf '"%s"' "$s"
}

mkdir -p "$apps" "$(dirname "$png")" "$(dirname "$svg")"
install -m 0644 "$here/host/icons/confab-host.png" "$png"
install -m 0644 "$here/host/icons/confab-host.svg" "$svg"
exec_line="Exec=env CONFAB_RUN_NO_BUILD=1 bash $(exec_argument "$here/scripts/run.sh")"
tmp="$(mktemp "$apps/.confab-host.XXXXXX")"
trap 'rm -f "$tmp"' EXIT
while IFS= read -r line || [ -n "$line" ]; do
    case "$line" in
        Exec=*) printf '%s\n' "$exec_line" ;;
        *) printf '%s\n' "$line" ;;
    esac
done <"$here/host/confab-host.desktop" >"$tmp"
chmod 0644 "$tmp"
mv -f "$tmp" "$entry"
trap - EXIT
refresh

build="${CONFAB_BUILD_DIR:-$here/build}"
if [ ! -x "$build/host/confab-host" ]; then
    say "note: there is no build yet; run 'bash scripts/run.sh' once before starting Confab from the menu"
fi
say "installed $entry and its icon"
