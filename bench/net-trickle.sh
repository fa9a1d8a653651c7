#!/usr/bin/env bash
# How long the update helper "movendo-net" takes to give up on a server that
# trickles (one byte every PERIOD seconds, default 20), with the program's
# real limits: the version file (a small file) and a download.
#
#   bench/net-trickle.sh            (BUILD=build folder, PERIOD=seconds)
#
# A certificate authority and a server certificate for 127.0.0.1 are made
# in a temporary folder (openssl); a small Python HTTPS server sends the
# headers at once and then the body byte by byte. The helper trusts the
# authority through the test-only "testCa" field of its request.
set -euo pipefail

ROOT=$(cd "$(dirname "$0")/.." && pwd)
BUILD=${BUILD:-$ROOT/build}
PERIOD=${PERIOD:-20}
HELPER=$BUILD/bin/movendo-net
for tool in openssl python3; do
  command -v "$tool" >/dev/null || { echo "net-trickle: $tool is missing" >&2; exit 1; }
done
[[ -x "$HELPER" ]] || { echo "net-trickle: build movendo-net first ($HELPER)" >&2; exit 1; }

WORK=$(mktemp -d)
SERVER_PID=
cleanup() {
  [[ -n "$SERVER_PID" ]] && kill "$SERVER_PID" 2>/dev/null || true
  rm -rf "$WORK"
}
trap cleanup EXIT
cd "$WORK"
openssl req -x509 -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -days 2 -subj /CN=Trickle-CA \
  -keyout ca.key -out ca.pem 2>/dev/null
openssl req -newkey ec -pkeyopt ec_paramgen_curve:P-256 -nodes -subj /CN=127.0.0.1 \
  -keyout server.key -out server.csr 2>/dev/null
printf 'subjectAltName=IP:127.0.0.1\n' > ext.cnf
openssl x509 -req -in server.csr -CA ca.pem -CAkey ca.key -CAcreateserial -days 2 -extfile ext.cnf \
  -out server.pem 2>/dev/null

cat > server.py <<'EOF'
import http.server, socketserver, ssl, sys, time
period = float(sys.argv[1])
class Handler(http.server.BaseHTTPRequestHandler):
    protocol_version = "HTTP/1.1"
    def do_GET(self):
        self.send_response(200)
        self.send_header("Content-Length", "100000")
        self.end_headers()
        try:
            while True:
                self.wfile.write(b"x")
                self.wfile.flush()
                time.sleep(period)
        except OSError:
            pass
    def log_message(self, *args):
        pass
class Server(socketserver.ThreadingMixIn, http.server.HTTPServer):
    daemon_threads = True
httpd = Server(("127.0.0.1", 0), Handler)
ctx = ssl.SSLContext(ssl.PROTOCOL_TLS_SERVER)
ctx.load_cert_chain("server.pem", "server.key")
httpd.socket = ctx.wrap_socket(httpd.socket, server_side=True)
print(httpd.server_address[1], flush=True)
httpd.serve_forever()
EOF
python3 server.py "$PERIOD" > port.txt &
SERVER_PID=$!
for _ in $(seq 50); do [[ -s port.txt ]] && break; sleep 0.1; done
PORT=$(cat port.txt)
URL="https://127.0.0.1:$PORT/updates.txt"

measure() { # method, extra JSON
  local start end
  start=$(date +%s.%N)
  printf '{"method":"%s","url":"%s","testCa":"%s"%s}\n' "$1" "$URL" "$WORK/ca.pem" "$2" \
    | "$HELPER" | tail -n 1 > answer.txt
  end=$(date +%s.%N)
  printf '%-5s given up after %s s: %s\n' "$1" "$(awk -v a="$start" -v b="$end" 'BEGIN { printf "%.1f", b - a }')" \
    "$(cut -c1-160 answer.txt)"
}
echo "server sends one byte every $PERIOD s"
measure get ',"maxSize":1048576'
measure file ",\"file\":\"$WORK/download.bin\",\"maxSize\":2147483648"
