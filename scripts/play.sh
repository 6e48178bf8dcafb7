#!/usr/bin/env bash
# Sets everything up and starts the game in a window. Extra arguments go to the game.
#
# The online services (time, cloud save, statistics, pictures) run on the local reference server,
# on loopback, with its data next to the game's (the game's data folder, or --data-dir); the game
# is pointed at it through its settings and the server stops when the game exits. When the server
# cannot start, the game runs offline.
set -euo pipefail
cd "$(dirname "${BASH_SOURCE[0]}")/.."
bash scripts/install-deps.sh
# A player's build never stops on a compiler warning (the presets make them errors for developers).
cmake --preset release -DGOLF_WERROR=OFF >/dev/null
cmake --build --preset release -j "$(nproc)" --target golf refserver

data_dir="${XDG_DATA_HOME:-$HOME/.local/share}/golf"
args=("$@")
for ((i = 0; i < ${#args[@]}; i++)); do
  if [[ ${args[i]} == --data-dir && $((i + 1)) -lt ${#args[@]} ]]; then data_dir="${args[i + 1]}"; fi
done
mkdir -p "$data_dir"

coproc REFSERVER { exec ./build/release/tools/refserver/refserver --port 0 --data "$data_dir/refserver.sqlite" 2>>"$data_dir/refserver.log"; }
server_pid="$REFSERVER_PID"
stop_server() {
  if kill -0 "$server_pid" 2>/dev/null; then
    echo quit >&"${REFSERVER[1]}" 2>/dev/null || kill "$server_pid" 2>/dev/null || true
    wait "$server_pid" 2>/dev/null || true
  fi
}
trap stop_server EXIT

port=""
if read -r -t 10 line <&"${REFSERVER[0]}" && [[ $line == "port "* ]]; then port="${line#port }"; fi
if [[ -n $port ]]; then
  base="http://127.0.0.1:$port"
  export GOLF_SETTING_TIME_SERVICE_URL="$base" GOLF_SETTING_CLOUD_SAVE_URL="$base" GOLF_SETTING_STATISTICS_URL="$base"
  # The Java platform side (--platform jvm) names its Facebook picture on the same server.
  export GOLF_SETTING_JVM_OPTIONS="${GOLF_SETTING_JVM_OPTIONS:--Dgolfstandin.pictureBase=$base}"
else
  echo "play.sh: the local online services did not start (see $data_dir/refserver.log); playing offline" >&2
fi

set +e
./build/release/golf "$@"
exit $?
