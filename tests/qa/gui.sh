# Source this: a confab-host with a real window on an Xvfb display, driven by xdotool.
#   QA_DISPLAY=:93 . tests/qa/gui.sh; gui_start NAME SERVER USER; shot FILE
QA_DISPLAY=${QA_DISPLAY:-:93}
gui_start() {  # NAME SERVER USER [args...]
    local name=$1 server=$2 user=$3; shift 3
    local home=/tmp/confab-qa/gui-$name
    mkdir -p "$home/config" "$home/data" "$home/runtime"; chmod 700 "$home/runtime"
    XDG_CONFIG_HOME=$home/config XDG_DATA_HOME=$home/data XDG_RUNTIME_DIR=$home/runtime \
        CONFAB_REGISTRY=$home/registry.db DISPLAY=$QA_DISPLAY QT_QPA_PLATFORM=xcb \
        setsid "$(dirname "${BASH_SOURCE[0]}")/../../build/host/confab-host" --server "$server" --user "$user" "$@" \
        >"$home/out" 2>"$home/err" </dev/null &
    echo $! >"$home/pid"
}
gui_pid() { cat "/tmp/confab-qa/gui-$1/pid"; }
shot() { DISPLAY=$QA_DISPLAY import -window root "$1"; }
x() { DISPLAY=$QA_DISPLAY xdotool "$@"; }
win() { DISPLAY=$QA_DISPLAY xdotool search --name "$1" 2>/dev/null | head -1; }
wins() { DISPLAY=$QA_DISPLAY xdotool search --name "." getwindowname %@ 2>/dev/null | grep -v "^Qt Selection\|^confab-host$"; }
focus_key() {  # WINDOW-NAME-REGEX KEY...
    local w; w=$(win "$1"); shift
    [ -n "$w" ] && x windowfocus --sync "$w" && x key "$@"
}
gui_login() {  # NAME SERVER USER NICK: starts and logs in, closes the login box
    gui_start "$1" "$2" "$3"
    for _ in $(seq 50); do [ -n "$(win '^대화명$')" ] && break; sleep 0.1; done
    x windowfocus --sync "$(win '^대화명$')"; x type --delay 30 "$4"; x key Return
    for _ in $(seq 50); do [ -n "$(win '^로그인$')" ] && break; sleep 0.1; done
    focus_key '^로그인$' Return
}
