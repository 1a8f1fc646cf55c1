#!/usr/bin/env bash
# Starts Confab: sets up what is missing, builds, registers the modules, starts a local
# IRC server on 127.0.0.1:6667 when no server is configured (or uses the one already
# there), and starts confab-host, which logs in. Arguments go to confab-host.
#
# A second run uses the same local server; the server is stopped when the last run that
# uses it ends. A server set for the control (CONFAB_SERVER, or "server = ..." in
# ~/.config/confab/confab.conf) is used instead of a local one.
#
# Settings for this script:
#   CONFAB_BUILD_DIR       the build folder (default: build/)
#   CONFAB_LOCAL_PORT      the local server's port (default: 6667)
#   CONFAB_LOCAL_IRCD_DIR  where the local server keeps its config, log and users
#   CONFAB_RUN_NO_BUILD=1  use the build as it is: no setup, no build
set -euo pipefail

here="$(cd "$(dirname "$0")/.." && pwd)"
build="${CONFAB_BUILD_DIR:-$here/build}"
port="${CONFAB_LOCAL_PORT:-6667}"
state="${CONFAB_LOCAL_IRCD_DIR:-${XDG_RUNTIME_DIR:-/tmp}/confab-ircd-$(id -u)-$port}"
inspircd=/usr/sbin/inspircd

say() { echo "run.sh: $*" >&2; }
die() {
    say "$*"
    exit 1
}

case "$port" in
    '' | *[!0-9]*) die "CONFAB_LOCAL_PORT must be a port number, not '$port'" ;;
esac

# ---- set up and build --------------------------------------------------------------
if [ -z "${CONFAB_RUN_NO_BUILD:-}" ]; then
    bash "$here/scripts/setup.sh"
    cmake -S "$here" -B "$build" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
    cmake --build "$build" -j "$(nproc)" --target confab-host
fi
host_bin="$build/host/confab-host"
modules="$build/host/confab-modules.txt"
[ -x "$host_bin" ] || die "no $host_bin: build first (or leave CONFAB_RUN_NO_BUILD unset)"
[ -f "$modules" ] || die "no $modules: build first"

# ---- register the modules (again: the registry may name another build's) -----------
tool="$(sed -n 's/^tool=//p' "$modules")"
if [ -n "$tool" ]; then
    while IFS= read -r module; do
        "$tool" "${module#*=}" >/dev/null || die "cannot register ${module#*=}"
    done < <(sed -n 's/^module=//p' "$modules")
fi

# ---- the server ----------------------------------------------------------------------
# Whether the control has a server of its own.
configured_server() {
    [ -n "${CONFAB_SERVER:-}" ] && return 0
    local conf="${XDG_CONFIG_HOME:-$HOME/.config}/confab/confab.conf"
    [ -f "$conf" ] && grep -Eq '^[[:space:]]*server[[:space:]]*=[[:space:]]*[^[:space:]]' "$conf"
}

# What listens on 127.0.0.1:$port: "none", "irc", or "other" (it took the connection but
# answered no IRC line within 5 seconds). A loopback connection is taken or refused at once.
probe() {
    (
        exec 3<>"/dev/tcp/127.0.0.1/$port" || { echo none; exit 0; }
        printf 'NICK confabprobe%s\r\nUSER probe 0 * :Confab run.sh\r\n' "$RANDOM" >&3 || true
        re='^(:[^ ]+ )?([A-Za-z]+|[0-9]{3})( |$)'
        if IFS= read -r -t 5 line <&3 && [[ "${line%$'\r'}" =~ $re ]]; then
            printf 'QUIT\r\n' >&3 || true
            echo irc
        else
            echo other
        fi
    ) 2>/dev/null
}

# The pid of the server this script started, while it runs.
our_server_pid() {
    local pid
    pid="$(cat "$state/inspircd.pid" 2>/dev/null || true)"
    [ -n "$pid" ] && [ -r "/proc/$pid/cmdline" ] &&
        tr '\0' ' ' <"/proc/$pid/cmdline" | grep -q -- "--config=$state/inspircd.conf" &&
        echo "$pid"
}

write_config() {
    {
        echo '<server name="confab.local" description="Confab local server" id="0CF" network="ConfabLocal">'
        echo '<admin name="Confab" nick="admin" email="admin@confab.invalid">'
        echo "<bind address=\"127.0.0.1\" port=\"$port\" type=\"clients\">"
        echo "<pid file=\"$state/inspircd.pid\">"
        echo "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\"$state/inspircd.log\">"
        # No lookups leave the machine.
        echo '<dns server="127.0.0.1" timeout="1">'
        echo "<files motd=\"$state/motd.txt\">"
        echo '<connect name="main" allow="127.0.0.0/8" resolvehostnames="no" useident="no" localmax="1000" globalmax="1000" maxchans="100">'
        echo '<module name="cap"> <module name="ircv3"> <module name="ircv3_ctctags"> <module name="ircv3_servertime">'
        # Hangul nicknames: any byte from 128 to 255, also in first place.
        echo '<module name="codepage">'
        echo '<codepage name="confab">'
        echo '<cpchars index="45"> <cpchars begin="48" end="57">'
        echo '<cpchars begin="65" end="125" front="yes"> <cpchars begin="128" end="255" front="yes">'
        for lower in $(seq 97 122); do
            echo "<cpcase lower=\"$lower\" upper=\"$((lower - 32))\">"
        done
    } >"$state/inspircd.conf"
    echo "Confab local server" >"$state/motd.txt"
}

start_server() {
    [ -x "$inspircd" ] || die "$inspircd is missing (install Debian's inspircd, or run without CONFAB_RUN_NO_BUILD)"
    write_config
    local asroot=()
    [ "$(id -u)" -eq 0 ] && asroot=(--runasroot)
    # A session of its own: a Ctrl-C in this terminal must not end it while other runs use it.
    setsid "$inspircd" --nofork "${asroot[@]}" --config="$state/inspircd.conf" \
        >>"$state/stdout.log" 2>&1 </dev/null 9>&- &
    local pid=$! i
    for i in $(seq 1 100); do
        if ! kill -0 "$pid" 2>/dev/null; then
            die "the local IRC server did not start; its log says:
$(tail -n 20 "$state/stdout.log" "$state/inspircd.log" 2>/dev/null)"
        fi
        if [ "$(probe)" = irc ]; then
            echo "$pid" >"$state/inspircd.pid"
            say "started a local IRC server on 127.0.0.1:$port (log: $state/inspircd.log)"
            return 0
        fi
        sleep 0.2
    done
    kill "$pid" 2>/dev/null || true
    die "the local IRC server did not answer on 127.0.0.1:$port within 20 seconds"
}

# Runs of this script that use the server, by their pid; the last one stops it.
leave_server() {
    (
        flock 9
        rm -f "$state/users/$$"
        for user in "$state"/users/*; do
            [ -e "$user" ] || continue
            kill -0 "${user##*/}" 2>/dev/null || rm -f "$user"
        done
        if [ -z "$(ls -A "$state/users" 2>/dev/null)" ]; then
            pid="$(our_server_pid || true)"
            if [ -n "$pid" ]; then
                kill "$pid" 2>/dev/null || true
                for _ in $(seq 1 50); do
                    kill -0 "$pid" 2>/dev/null || break
                    sleep 0.1
                done
                kill -9 "$pid" 2>/dev/null || true
                rm -f "$state/inspircd.pid"
                say "stopped the local IRC server"
            fi
        fi
    ) 9>"$state/lock"
}

server_args=()
if configured_server; then
    say "using the server set for the control (${CONFAB_SERVER:-confab.conf})"
else
    mkdir -p "$state/users"
    (
        flock 9
        case "$(probe)" in
            irc)
                say "using the IRC server on 127.0.0.1:$port" ;;
            none)
                start_server ;;
            *)
                die "127.0.0.1:$port is taken by something that is not an IRC server.
Stop it, or give another port with CONFAB_LOCAL_PORT, or set a server with CONFAB_SERVER." ;;
        esac
        touch "$state/users/$$"
    ) 9>"$state/lock"
    trap leave_server EXIT
    server_args=(--server "127.0.0.1:$port")
fi

# ---- the host ------------------------------------------------------------------------
if [ -z "${DISPLAY:-}${WAYLAND_DISPLAY:-}" ] && [ -z "${QT_QPA_PLATFORM:-}" ]; then
    die "no display to show the window on (DISPLAY and WAYLAND_DISPLAY are not set)"
fi
# Stdin stays the host's (for --script -); a TERM for this script reaches the host too.
"$host_bin" "${server_args[@]}" "$@" <&0 &
host_pid=$!
trap 'kill -TERM "$host_pid" 2>/dev/null || true' INT TERM
status=0
while :; do
    wait "$host_pid" && status=0 || status=$?
    kill -0 "$host_pid" 2>/dev/null || break
done
exit "$status"
