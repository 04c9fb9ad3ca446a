#!/bin/sh
# Runs svc-smoke with every step, the forum writes and the translation included, against a test
# server process on a free loopback port; the server ends with this script.
#   smoke_http.sh SERVER SMOKE
set -eu
server=$1
smoke=$2
work=$(mktemp -d)
trap 'kill "$pid" 2>/dev/null; rm -rf "$work"' EXIT
"$server" --port 0 > "$work/port" &
pid=$!
tries=0
while [ ! -s "$work/port" ]; do
    tries=$((tries + 1))
    [ "$tries" -lt 200 ] || { echo "FAIL  the test server did not report its port"; exit 1; }
    sleep 0.05
done
port=$(head -n 1 "$work/port")
"$smoke" --location "http://127.0.0.1:$port/ovt/dirozidod/Gearwright25.dll/BIN" \
    --user jmarsh --password Amplify-77 --post 13 \
    --translation "http://127.0.0.1:$port/Translation/Translate.asmx"
