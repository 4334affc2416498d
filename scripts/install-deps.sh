#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with.
# Idempotent: when every package is already there it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3 clang-format-14
  lld
  libgtest-dev libgmock-dev libbenchmark-dev
  libcrypt-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev openssl nlohmann-json3-dev libcpp-httplib-dev
  qt6-base-dev qtkeychain-qt6-dev fonts-dejavu-core
  libxlsxwriter-dev libzip-dev
  # Tests only: read back the PDFs and spreadsheets the program writes.
  poppler-utils libfreexl-dev python3-openpyxl python3-odf python3-xlrd
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  exit 0
fi

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi
echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
