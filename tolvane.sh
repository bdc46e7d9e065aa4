#!/usr/bin/env bash
# Tolvane build helper: ./tolvane.sh setup | build | run | test | bench | format
set -euo pipefail

ROOT="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
BUILD_DIR="${TOLVANE_BUILD_DIR:-$ROOT/build}"

APT_PACKAGES=(
  build-essential cmake ninja-build pkg-config git ca-certificates
  qt6-base-dev qt6-base-dev-tools qt6-tools-dev qt6-tools-dev-tools qt6-l10n-tools
  qt6-image-formats-plugins libqt6svg6 libgl-dev libvulkan-dev libxkbcommon-dev
  libsqlite3-dev sqlite3 libsqlitecpp-dev
  libzint-dev libcurl4-openssl-dev libmicrohttpd-dev libzip-dev nlohmann-json3-dev
  fonts-noto-cjk fonts-noto-color-emoji poppler-utils zbar-tools chromium
  googletest libgtest-dev libgmock-dev libbenchmark-dev
  clang-format ccache
  nodejs npm
)

as_root() {
  if [ "$(id -u)" -eq 0 ]; then "$@"; else sudo "$@"; fi
}

setup() {
  local missing=()
  for p in "${APT_PACKAGES[@]}"; do
    # nodejs/npm may come from elsewhere on the machine; only the commands matter
    if [ "$p" = nodejs ] && command -v node >/dev/null 2>&1; then continue; fi
    if [ "$p" = npm ] && command -v npm >/dev/null 2>&1; then continue; fi
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  if [ "${#missing[@]}" -gt 0 ]; then
    echo "Installing: ${missing[*]}"
    as_root apt-get update -q
    as_root env DEBIAN_FRONTEND=noninteractive apt-get install -y -q --no-install-recommends "${missing[@]}"
  fi
  if [ ! -f "$ROOT/node_modules/@mdi/font/fonts/materialdesignicons-webfont.ttf" ] \
    || [ ! -f "$ROOT/node_modules/playwright-core/package.json" ]; then
    (cd "$ROOT" && npm ci --no-audit --no-fund --loglevel=error)
  fi
}

configure() {
  if [ ! -f "$BUILD_DIR/build.ninja" ]; then
    local launcher=()
    # ccache keeps rebuilds of a fresh clone short
    command -v ccache >/dev/null 2>&1 && launcher=(-DCMAKE_CXX_COMPILER_LAUNCHER=ccache)
    cmake -S "$ROOT" -B "$BUILD_DIR" -G Ninja -DCMAKE_BUILD_TYPE="${TOLVANE_BUILD_TYPE:-RelWithDebInfo}" "${launcher[@]}"
  fi
}

# Fails on any source file that differs from the project's .clang-format.
format_check() {
  (cd "$ROOT" && find src tests bench -name '*.cpp' -o -name '*.h' | sort | xargs clang-format --dry-run -Werror)
}

build() {
  configure
  cmake --build "$BUILD_DIR" --parallel "$(nproc)"
}

cmd="${1:-run}"
case "$cmd" in
  setup) setup ;;
  build) setup; build ;;
  run)
    setup; build
    exec "$BUILD_DIR/src/tolvane"
    ;;
  format)
    (cd "$ROOT" && find src tests bench -name '*.cpp' -o -name '*.h' | xargs clang-format -i)
    ;;
  test)
    setup; format_check; build
    cd "$BUILD_DIR"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 600
    ;;
  bench)
    setup; build
    for b in "$BUILD_DIR"/bench/bench_*; do [ -x "$b" ] && "$b"; done
    ;;
  *) echo "usage: $0 {setup|build|run|test|bench|format}" >&2; exit 2 ;;
esac
