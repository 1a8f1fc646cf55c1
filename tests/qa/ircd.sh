#!/usr/bin/env bash
# Starts a local IRC server for trying Confab by hand or from a script.
#   bash tests/qa/ircd.sh inspircd|ngircd|hybrid PORT DIR [flood]
# Writes DIR/pid and DIR/log; prints the pid. Only 127.0.0.1 is listened on.
# "flood" keeps the server's own flood limits (InspIRCd fakelag, ngIRCd penalty, hybrid recvq).
set -euo pipefail
kind=$1 port=$2 dir=$3 flood=${4:-}
mkdir -p "$dir"
dir=$(cd "$dir" && pwd)
case $kind in
inspircd)
    {
        echo '<server name="irc.qa.test" description="QA" id="0QA" network="QA">'
        echo '<admin name="QA" nick="admin" email="a@qa.invalid">'
        echo "<bind address=\"127.0.0.1\" port=\"$port\" type=\"clients\">"
        echo "<pid file=\"$dir/inspircd.pid\">"
        echo "<log method=\"file\" type=\"* -USERINPUT -USEROUTPUT\" level=\"default\" target=\"$dir/inspircd.log\">"
        echo '<dns server="127.0.0.1" timeout="1">'
        echo "<files motd=\"$dir/motd.txt\">"
        if [ -n "$flood" ]; then
            echo '<connect name="main" allow="*" resolvehostnames="no" useident="no" localmax="1000" globalmax="1000" pingfreq="30">'
        else
            echo '<connect name="main" allow="*" resolvehostnames="no" useident="no" localmax="1000" globalmax="1000" limit="100000" maxchans="1000" threshold="1000000" commandrate="100000000" fakelag="no" recvq="1M" softsendq="10M" hardsendq="100M" pingfreq="30">'
        fi
        echo '<class name="opers" commands="*" privs="*" usermodes="*" chanmodes="*">'
        echo '<type name="admin" classes="opers">'
        echo '<oper name="qa" password="qa" host="*@*" type="admin">'
        echo '<module name="cap"> <module name="ircv3"> <module name="ircv3_ctctags"> <module name="ircv3_servertime">'
        echo '<module name="codepage"> <codepage name="confab">'
        echo '<cpchars index="45"> <cpchars begin="48" end="57">'
        echo '<cpchars begin="65" end="125" front="yes"> <cpchars begin="128" end="255" front="yes">'
        for lower in $(seq 97 122); do echo "<cpcase lower=\"$lower\" upper=\"$((lower - 32))\">"; done
    } >"$dir/inspircd.conf"
    echo "QA server" >"$dir/motd.txt"
    setsid /usr/sbin/inspircd --nofork --runasroot --config="$dir/inspircd.conf" >"$dir/log" 2>&1 </dev/null &
    ;;
ngircd)
    mkdir -p "$dir/conf.d"
    cp ~/.cache/confab/servers/ngircd/usr/sbin/ngircd "$dir/ngircd"
    cat >"$dir/ngircd.conf" <<CONF
[Global]
Name = irc.ngircd.qa
Info = QA
AdminInfo1 = QA
AdminInfo2 = QA
AdminEMail = a@qa.invalid
Listen = 127.0.0.1
Ports = $port
MotdPhrase = QA server
PidFile = $dir/ngircd.pid
HelpFile = $dir/help.txt
[Limits]
MaxConnections = 0
MaxConnectionsIP = 0
MaxJoins = 0
MaxNickLength = 30
$([ -n "$flood" ] || echo "MaxPenaltyTime = 0")
PingTimeout = 120
PongTimeout = 20
[Options]
DNS = no
Ident = no
PAM = no
IncludeDir = $dir/conf.d
[Operator]
Name = qa
Password = qa
CONF
    echo "- QA" >"$dir/help.txt"
    setsid "$dir/ngircd" --nodaemon --passive --config "$dir/ngircd.conf" >"$dir/log" 2>&1 </dev/null &
    ;;
hybrid)
    m=/usr/lib/ircd-hybrid/modules
    cat >"$dir/ircd.conf" <<CONF
serverinfo { name = "irc.hybrid.qa"; sid = "0QH"; description = "QA"; network_name = "QA"; network_description = "QA"; hub = no; default_max_clients = 10000; max_nick_length = 30; max_topic_length = 300; };
admin { name = "QA"; description = "QA"; email = "<a@qa.invalid>"; };
class { name = "users"; ping_time = 120 seconds; number_per_ip_local = 10000; number_per_ip_global = 10000; max_number = 10000; cidr_bitlen_ipv4 = 32; number_per_cidr = 10000; sendq = 10 megabytes; $([ -n "$flood" ] && echo 'recvq = 2560 bytes;' || echo 'recvq = 1 megabyte;') };
listen { host = "127.0.0.1"; port = $port; };
auth { user = "*@*"; class = "users"; flags = exceed_limit$([ -n "$flood" ] || echo ', can_flood'); };
channel { max_channels = 1000; default_join_flood_count = 1000; default_join_flood_time = 1 second; invite_client_count = 1000; invite_delay_channel = 0 seconds; knock_delay_channel = 0 seconds; };
general { disable_auth = yes; throttle_count = 1000; throttle_time = 0 seconds; pace_wait = 0 seconds; pace_wait_simple = 0 seconds; anti_nick_flood = no; ping_cookie = no; default_floodcount = 1000; max_targets = 20; invisible_on_connect = no; caller_id_wait = 0 seconds; anti_spam_exit_message_time = 0 seconds; };
modules { path = "$m"; path = "$m/autoload"; };
operator { name = "qa"; user = "*@*"; password = "qa"; encrypted = no; class = "users"; flags = kill; };
log { use_logging = no; };
motd { mask = "*"; file = "$dir/motd.txt"; };
CONF
    echo "QA server" >"$dir/motd.txt"
    hybrid=(/usr/sbin/ircd-hybrid -foreground)
    if [ "$(id -u)" -eq 0 ]; then
        # hybrid will not run as root, and looks up every client's host name: run it as
        # nobody, in a mount namespace whose resolver refuses at once.
        chown -R nobody "$dir"
        dns=127.201.$((RANDOM % 250 + 1)).$((RANDOM % 250 + 1))
        setsid python3 "$(dirname "$0")/dnsrefuse.py" "$dns" </dev/null >"$dir/dns.log" 2>&1 &
        echo $! >"$dir/dns.pid"
        echo "nameserver $dns" >"$dir/resolv.conf"
        chmod 644 "$dir/resolv.conf"
        hybrid=(unshare -m sh -c "mount --bind '$dir/resolv.conf' /etc/resolv.conf && exec setpriv --reuid=nobody --regid=nogroup --clear-groups \"\$0\" \"\$@\"" /usr/sbin/ircd-hybrid -foreground)
    fi
    setsid "${hybrid[@]}" -configfile "$dir/ircd.conf" -pidfile "$dir/ircd.pid" -logfile "$dir/ircd.log" \
        -klinefile "$dir/kline.db" -dlinefile "$dir/dline.db" -xlinefile "$dir/xline.db" -resvfile "$dir/resv.db" >"$dir/log" 2>&1 </dev/null &
    ;;
*) echo "kind: inspircd, ngircd or hybrid" >&2; exit 2 ;;
esac
pid=$!
echo "$pid" >"$dir/pid"
for _ in $(seq 1 100); do
    if (exec 3<>"/dev/tcp/127.0.0.1/$port") 2>/dev/null; then echo "$pid"; exit 0; fi
    kill -0 "$pid" 2>/dev/null || { echo "server died:" >&2; cat "$dir/log" >&2; exit 1; }
    sleep 0.1
done
echo "no answer on $port" >&2
exit 1
