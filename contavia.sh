#!/usr/bin/env bash
# Set-up for Contavia Entrate e Uscite.
#
#   ./contavia.sh start   install what is missing, build the program, install into dist/Contavia,
#                         add it to the desktop's application menu, start
#   ./contavia.sh test    the same set-up, also building the tests and the benchmark, then run every test
#
# The installation folder dist/Contavia holds the program and its data. Set-up
# replaces the program files only: archives and the password file stay.
set -euo pipefail

here="$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)"
build="$here/build"
install_dir="$here/dist/Contavia"
mode="${1:-start}"

# libofx reads the OFX bank statements the movement import takes and
# libfreexl the .xls ones; OpenSSL (libssl-dev) opens signed invoices and
# libarchive reads zips (of invoices, of camt statements, .xlsx files);
# qt6-l10n-tools compiles the Italian of the print dialog's untranslated words;
# libcups asks the print service whether a printer took a print; libxml2
# checks the SEPA transfer file against the ISO 20022 schema.
packages=(cmake make g++ qt6-base-dev qt6-base-dev-tools qt6-svg-dev libqt6svg6
          qt6-qpa-plugins libgl1-mesa-dev fonts-dejavu-core fonts-liberation2
          qt6-translations-l10n qt6-l10n-tools pkg-config libofx-dev libssl-dev libarchive-dev
          libfreexl-dev libcups2-dev libxml2-dev)
case "$mode" in
  start)
    testing=OFF
    ;;
  test)
    testing=ON
    # The tests read printed pages back with Qt Pdf, open export files in
    # LibreOffice Calc (without its desktop parts), check the desktop entry
    # and its metainfo with the desktop's validators, and print to queues of
    # a print service of their own.
    packages+=(qt6-pdf-dev libreoffice-calc-nogui desktop-file-utils appstream
               cups-daemon cups-client)
    ;;
  *)
    echo "usage: $0 start|test" >&2
    exit 2
    ;;
esac

missing=()
for p in "${packages[@]}"; do
  if ! dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed"; then
    missing+=("$p")
  fi
done
if [ ${#missing[@]} -gt 0 ]; then
  if [ "$(id -u)" -eq 0 ]; then
    echo "Installing: ${missing[*]}"
    apt-get update -qq
    DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "Missing packages. Install them first, then run this command again:"
    echo "  sudo apt-get install ${missing[*]}"
    exit 1
  fi
fi

jobs="$(nproc 2>/dev/null || echo 2)"
cmake -S "$here" -B "$build" -DCMAKE_BUILD_TYPE=Release -DBUILD_TESTING="$testing" >/dev/null
cmake --build "$build" -j "$jobs"
cmake --install "$build" --prefix "$install_dir" >/dev/null
echo "Installed into $install_dir"

# The desktop's application menu, for the user running set-up: the entry, its
# AppStream metainfo and the icon, replaced at every set-up.
data_home="${XDG_DATA_HOME:-$HOME/.local/share}"
cmake -DPROGRAM="$install_dir/Contavia" -DDATA="$data_home" -DICONS="$build/desktop" \
      -P "$here/resources/desktop/install.cmake"
if command -v update-desktop-database >/dev/null; then
  update-desktop-database -q "$data_home/applications" || true
fi
echo "Added to the application menu: $data_home/applications/it.contavia.EntrateUscite.desktop"

case "$mode" in
  start)
    if [ -z "${DISPLAY:-}" ] && [ -z "${WAYLAND_DISPLAY:-}" ]; then
      echo "The program needs a graphical desktop, and none is reachable from here."
      echo "Start it from a desktop session with: $install_dir/Contavia"
      exit 1
    fi
    exec "$install_dir/Contavia"
    ;;
  test)
    cd "$build"
    exec ctest --output-on-failure -j "$jobs"
    ;;
esac
