#!/usr/bin/env bash
# Installs the Debian packages RoboShift builds and runs with. Does nothing when all are present.
set -euo pipefail

PACKAGES=(
  build-essential cmake pkg-config
  libsdl2-dev libepoxy-dev libimgui-dev libbullet-dev librecast-dev libglm-dev
  nlohmann-json3-dev libssl-dev libcpp-httplib-dev libcli11-dev libstb-dev
  fonts-dejavu-core libgtest-dev libgmock-dev libbenchmark-dev
  libgl1-mesa-dri libegl1
  python3
)
# Extra packages a caller needs beyond these (the fuzz script asks for clang and its runtime).
PACKAGES+=("$@")

# Elsewhere than Debian and its kin the names mean nothing to the package manager: say what is
# needed and let CMake name what it cannot find.
if ! command -v dpkg-query >/dev/null 2>&1 || ! command -v apt-get >/dev/null 2>&1; then
  echo "setup: no dpkg/apt-get here, so nothing is installed; RoboShift needs (Debian names):" \
       "${PACKAGES[*]}" >&2
  exit 0
fi

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

echo "setup: installing ${missing[*]}"
SUDO=""
if [ "$(id -u)" -ne 0 ]; then
  if command -v sudo >/dev/null 2>&1; then
    SUDO="sudo"
  else
    echo "setup: these packages are missing and there is no sudo to install them: ${missing[*]}" >&2
    exit 1
  fi
fi
export DEBIAN_FRONTEND=noninteractive
if ! $SUDO apt-get update -qq || ! $SUDO apt-get install -y -qq --no-install-recommends "${missing[@]}"; then
  echo "setup: could not install ${missing[*]} (apt-get's message is above); install them and run again" >&2
  exit 1
fi
