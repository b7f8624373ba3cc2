# Debian packages the build, the programs and the tests need (python3's csv module and a
# headless chromium with pdftotext read the datalog and the report's page as outside readers do;
# tzdata gives the tests another time zone); sourced by the other scripts.
# Installs the missing ones when run as root, otherwise names them and stops.

ZEDRA_PACKAGES=(
  cmake g++ make pkg-config dpkg-dev
  libsdl2-dev libpng-dev zlib1g-dev
  libgtest-dev libgmock-dev googletest libbenchmark-dev
  hershey-fonts-data console-data
  xvfb xauth xdotool x11-utils socat
  libplplot-dev libplplot-data
  python3 chromium poppler-utils tzdata
)
# The tests that handle wall-clock time (UTC and local times, dated reports, session folders),
# which tools/test runs a second time under another time zone.
ZEDRA_TIME_TESTS='^(Csv|Sessions|SummaryTime|ReportPage)\.'

# What the checks of tools/test add: Clang and its runtime libraries (libFuzzer, and the
# sanitizers as Clang links them) for the fuzz targets, and the formatter that keeps the
# tree's layout (clang-format-14 by name: tools/check-format).
ZEDRA_CHECK_PACKAGES=(clang libclang-rt-14-dev clang-format-14)
# What the test of the Debian package adds: the package checker, the desktop entry's validator,
# udev's test of the rule and strace for the files a program opens.
ZEDRA_PACKAGE_CHECK_PACKAGES=(lintian desktop-file-utils udev strace)

# What the Windows stage adds: the cross-compilers, zlib built for them, Wine to run the programs
# and NSIS for their installer (tests/windows).
ZEDRA_WINDOWS_PACKAGES=(mingw-w64 libz-mingw-w64-dev wine wine64 nsis)
# Further packages to have may be named as arguments.
zedra_install_packages() {
  local missing=()
  local p
  for p in "${ZEDRA_PACKAGES[@]}" "$@"; do
    dpkg-query -W -f='${Status}' "$p" 2>/dev/null | grep -q "install ok installed" || missing+=("$p")
  done
  [ ${#missing[@]} -eq 0 ] && return 0
  if [ "$(id -u)" -eq 0 ]; then
    echo "installing: ${missing[*]}"
    apt-get update -qq && DEBIAN_FRONTEND=noninteractive apt-get install -y -qq "${missing[@]}" >/dev/null
  else
    echo "These Debian packages are missing: ${missing[*]}" >&2
    echo "Install them with: sudo apt-get install ${missing[*]}" >&2
    return 1
  fi
}

# Configures and builds the project in $1 with build type $2; further arguments go to the
# configuration (-DZEDRA_SANITIZE=ON), or to the build after a "--" (--target fuzz). The build
# runs ZEDRA_JOBS jobs at once, by default one a processor. Warnings are errors here
# (ZEDRA_WERROR), as in every build of ours; a plain cmake configuration leaves them warnings.
zedra_build() {
  local dir=$1 type=$2
  shift 2
  local configure=() build=()
  while [ $# -gt 0 ] && [ "$1" != -- ]; do configure+=("$1"); shift; done
  [ $# -gt 0 ] && shift
  build=("$@")
  cmake -S "$ZEDRA_ROOT" -B "$dir" -DCMAKE_BUILD_TYPE="$type" -DZEDRA_WERROR=ON "${configure[@]}" >/dev/null &&
    cmake --build "$dir" -j"${ZEDRA_JOBS:-$(nproc)}" "${build[@]}"
}
