#!/usr/bin/env bash
# Scalora's one entry point for a fresh Debian 12 machine:
#   scripts/scalora.sh run    install what is missing, build, start Scalora
#   scripts/scalora.sh test   install what is missing, build, run every test
#   scripts/scalora.sh build  install what is missing and build
set -euo pipefail

cd "$(dirname "$0")/.."
ROOT=$(pwd)
BUILD=${SCALORA_BUILD_DIR:-$ROOT/build}

# What the program needs to build and run; the tests and benchmarks need the
# rest as well.
PROGRAM_PACKAGES=(
  build-essential cmake ninja-build pkg-config
  qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6 libgl-dev libacl1-dev
  fonts-liberation2
)
TEST_PACKAGES=(
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  poppler-utils locales
)

install_missing() {
  local missing=()
  for p in "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q 'install ok installed' || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  echo "Installing: ${missing[*]}"
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  $SUDO apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"
}

# The tests read and write numbers under a German locale too (decimal comma),
# to prove that no file or display depends on the machine's locale.
ensure_test_locale() {
  locale -a 2>/dev/null | grep -qi '^de_DE\.utf-\?8$' && return 0
  local SUDO=""
  if [ "$(id -u)" -ne 0 ]; then SUDO=sudo; fi
  $SUDO sed -i 's/^# *\(de_DE.UTF-8 UTF-8\)/\1/' /etc/locale.gen 2>/dev/null || true
  grep -q '^de_DE.UTF-8 UTF-8' /etc/locale.gen 2>/dev/null || echo 'de_DE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen >/dev/null || echo "warning: could not generate the German test locale"
}

# build [program]: the program alone (no tests, no benchmarks), or everything.
build() {
  local what=${1:-all}
  local tests=ON
  [ "$what" = program ] && tests=OFF
  # The same build folder serves both: a "run" after a "test" keeps the
  # tests configured, so only the program's target is built then.
  if [ "$tests" = ON ] || [ ! -f "$BUILD/CMakeCache.txt" ]; then
    cmake -S "$ROOT" -B "$BUILD" -G Ninja -DCMAKE_BUILD_TYPE=RelWithDebInfo \
      -DSCALORA_BUILD_TESTS=$tests -DSCALORA_BUILD_BENCH=$tests >/dev/null
  fi
  if [ "$what" = program ]; then
    cmake --build "$BUILD" --parallel "$(nproc)" --target scalora
  else
    cmake --build "$BUILD" --parallel "$(nproc)"
  fi
}

case "${1:-run}" in
  build)
    install_missing "${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    build
    ;;
  test)
    install_missing "${PROGRAM_PACKAGES[@]}" "${TEST_PACKAGES[@]}"
    ensure_test_locale
    build
    cd "$BUILD"
    QT_QPA_PLATFORM=offscreen ctest --output-on-failure --parallel "$(nproc)" --timeout 300
    ;;
  run)
    install_missing "${PROGRAM_PACKAGES[@]}"
    build program
    shift || true
    exec "$BUILD/scalora" "$@"
    ;;
  *)
    echo "usage: $0 run|test|build" >&2
    exit 2
    ;;
esac
