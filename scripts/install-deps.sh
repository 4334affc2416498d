#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with.
# Idempotent: when every package is already there it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3 clang-format-14
  libgtest-dev libgmock-dev libbenchmark-dev
  libcrypt-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev openssl nlohmann-json3-dev libcpp-httplib-dev
  qt6-base-dev qtkeychain-qt6-dev fonts-dejavu-core
  libxlsxwriter-dev libzip-dev
  # Tests only: read back the PDFs and spreadsheets the program writes.
  poppler-utils libfreexl-dev python3-openpyxl python3-odf python3-xlrd
  # Tests only: the scenarios also run under a Dutch (Belgian) locale.
  locales
)

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

# The Dutch locale the scenarios run under, generated when it is missing.
ensure_dutch_locale() {
  if locale -a 2>/dev/null | grep -qi '^nl_BE\.utf-\?8$'; then return 0; fi
  $SUDO sed -i 's/^# *nl_BE.UTF-8 UTF-8/nl_BE.UTF-8 UTF-8/' /etc/locale.gen
  $SUDO locale-gen
}

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

if [ ${#missing[@]} -eq 0 ]; then
  ensure_dutch_locale
  exit 0
fi

echo "Installing: ${missing[*]}"
$SUDO apt-get update
DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
ensure_dutch_locale
