#!/usr/bin/env bash
# Installs with apt-get only the Debian packages that are missing, so a second run is fast.
set -euo pipefail
packages=(
  build-essential cmake pkg-config
  qt6-base-dev qt6-base-dev-tools libqt6serialport6-dev libgl-dev
  libsqlite3-dev zlib1g-dev libcurl4-openssl-dev libsodium-dev
  unicode-data bzip2 libfreexl-dev libxlsxwriter-dev libzint-dev
  libbenchmark-dev fonts-noto-cjk
  libarchive-dev
  xvfb xauth qt6-translations-l10n
  poppler-utils zbar-tools
  socat
  libzip-dev python3-xlwt
  postgresql-15 postgresql-contrib libpq-dev python3
)
missing=()
for p in "${packages[@]}"; do
  dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
done
if [ ${#missing[@]} -gt 0 ]; then
  echo "Installing: ${missing[*]}"
  sudo_cmd=""
  [ "$(id -u)" -eq 0 ] || sudo_cmd="sudo"
  $sudo_cmd apt-get update -qq
  DEBIAN_FRONTEND=noninteractive $sudo_cmd apt-get install -y -qq --no-install-recommends "${missing[@]}"
fi
