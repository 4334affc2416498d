#!/usr/bin/env bash
# Installs the Debian 12 packages the project builds and tests with.
# Idempotent: when every package is already there it only checks and returns.
set -euo pipefail

PACKAGES=(
  build-essential cmake ninja-build pkg-config ccache python3 clang-format-14
  lld
  # The sanitizer build's compiler and its sanitizer runtimes.
  clang-14 libclang-rt-14-dev
  libgtest-dev libgmock-dev libbenchmark-dev
  libcrypt-dev libsqlite3-dev
  libcurl4-openssl-dev libssl-dev openssl nlohmann-json3-dev libcpp-httplib-dev
  qt6-base-dev qtkeychain-qt6-dev fonts-dejavu-core
  # Qt's own dialogs in Dutch (qtbase_nl.qm).
  qt6-translations-l10n
  libxlsxwriter-dev libzip-dev
  # Tests only: read back the PDFs and spreadsheets the program writes.
  poppler-utils libfreexl-dev python3-openpyxl python3-odf python3-xlrd
  # Tests only: the writers and the scenarios run under a Dutch desktop's locale (nl_BE.UTF-8).
  locales
)

missing=()
for p in "${PACKAGES[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done

SUDO=""
if [ "$(id -u)" -ne 0 ]; then SUDO="sudo"; fi

if [ ${#missing[@]} -ne 0 ]; then
  echo "Installing: ${missing[*]}"
  $SUDO apt-get update
  DEBIAN_FRONTEND=noninteractive $SUDO apt-get install -y "${missing[@]}"
fi

# The Dutch locale the tests run the writers under.
if ! locale -a 2>/dev/null | grep -qix 'nl_BE.utf8'; then
  echo "Generating the locale nl_BE.UTF-8"
  $SUDO sed -i 's/^# *\(nl_BE.UTF-8 UTF-8\)/\1/' /etc/locale.gen
  grep -qx 'nl_BE.UTF-8 UTF-8' /etc/locale.gen || echo 'nl_BE.UTF-8 UTF-8' | $SUDO tee -a /etc/locale.gen >/dev/null
  $SUDO locale-gen
fi
