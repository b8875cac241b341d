# Shared by scripts/play and scripts/test: install what is missing, then build.
set -euo pipefail
ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")/.." && pwd)"

PACKAGES=(
  cmake g++ make pkg-config clang libclang-rt-dev
  libglfw3-dev libglew-dev libglm-dev libbullet-dev libassimp-dev libfreeimage-dev
  libx11-dev libxi-dev libxtst-dev libxrandr-dev
  libgtest-dev libgmock-dev
  xvfb xauth libgl1-mesa-dri mesa-utils
  libfreetype-dev fonts-dejavu-core
)

install_packages() {
  local missing=()
  for p in "${PACKAGES[@]}"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ ${#missing[@]} -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    local sudo=""
    [ "$(id -u)" -ne 0 ] && sudo="sudo"
    $sudo apt-get update -qq
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -qq --no-install-recommends "${missing[@]}"
  fi
}

# build <dir> [extra cmake args...]
build() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo "$@" >/dev/null
  cmake --build "$dir" -j"$(nproc)"
}

# build_targets <dir> <target...>: only what the targets need, in the plain configuration.
build_targets() {
  local dir="$1"; shift
  cmake -S "$ROOT" -B "$dir" -DCMAKE_BUILD_TYPE=RelWithDebInfo >/dev/null
  cmake --build "$dir" -j"$(nproc)" --target "$@"
}

# Starts Xvfb on a free display and returns once it accepts clients; sets DISPLAY and XVFB_PID.
# Xvfb picks the number itself and writes it to -displayfd only when it is ready. Without
# -noreset the server resets whenever its last client leaves, and a test that connects during
# that reset is refused ("Failed to open display").
start_xvfb() {
  local numberFile
  numberFile="$(mktemp)"
  Xvfb -displayfd 3 -screen 0 1280x1024x24 -nolisten tcp -noreset +extension GLX +extension XInputExtension \
    3>"$numberFile" >/dev/null 2>&1 &
  XVFB_PID=$!
  local n=""
  for _ in $(seq 1 300); do
    if [ "$(wc -l <"$numberFile")" -ge 1 ]; then
      n="$(tr -dc 0-9 <"$numberFile")"
      break
    fi
    kill -0 "$XVFB_PID" 2>/dev/null || break
    sleep 0.1
  done
  rm -f "$numberFile"
  if [ -z "$n" ]; then
    echo "Xvfb did not start." >&2
    return 1
  fi
  export DISPLAY=":$n"
  export LIBGL_ALWAYS_SOFTWARE=1
}

stop_xvfb() {
  [ -n "${XVFB_PID:-}" ] && kill "$XVFB_PID" 2>/dev/null || true
}
