#!/usr/bin/env bash
# Installs the build's Ledra20 into a temporary prefix, builds the example
# program against it through the CMake package and through pkg-config, and
# runs both builds in turn on one address book. Every installed header must
# also compile on its own include path.
#
#   install_test.sh BUILD_DIR CXX
set -euo pipefail
build=$1
cxx=$2
here=$(cd "$(dirname "$0")" && pwd)
work=$(mktemp -d)
trap 'rm -rf "$work"' EXIT
prefix=$work/prefix

cmake --install "$build" --prefix "$prefix" >/dev/null
test -L "$prefix/lib/libLedra20.so"
readelf -d "$prefix/lib/libLedra20.so.2" | grep -q 'Library soname: \[libLedra20.so.2\]'

# Through the CMake package.
cmake -S "$here" -B "$work/cmake" -G Ninja -DCMAKE_CXX_COMPILER="$cxx" -DCMAKE_PREFIX_PATH="$prefix" >/dev/null
cmake --build "$work/cmake" >/dev/null

# Through pkg-config.
export PKG_CONFIG_PATH=$prefix/lib/pkgconfig
# shellcheck disable=SC2046
"$cxx" -std=c++20 -Wall -Wextra -Werror "$here/ledra_example.cpp" -o "$work/ledra_example" \
  $(pkg-config --cflags --libs ledra20) -Wl,-rpath,"$(pkg-config --variable=libdir ledra20)"

# Every public header on its own.
for header in $(cd "$prefix/include/ledra20" && find . -name '*.h' | sort); do
  echo "#include \"${header#./}\""
done >"$work/headers.cpp"
# shellcheck disable=SC2046
"$cxx" -std=c++20 -fsyntax-only -Wall -Wextra -Werror $(pkg-config --cflags ledra20) "$work/headers.cpp"

# A book made with the installed ledra, then each build lists and adds.
printf 'apellido,nombre\nZapata,Luis\nÁlvarez,Marta\nNuño,Pedro\nÑandú,Rosa\nChávez,Ana\nNúñez,Eva\n' >"$work/libreta.csv"
"$prefix/bin/ledra" import address "$work/libreta.csv" "$work/libreta.dat"
first=$("$work/cmake/ledra_example" "$work/libreta.dat" "Ibáñez" "Lucía")
second=$("$work/ledra_example" "$work/libreta.dat" "Ortiz" "Juan")
expected_first=$'Álvarez, Marta\nChávez, Ana\nNúñez, Eva\nNuño, Pedro\nÑandú, Rosa\nZapata, Luis\n+ Ibáñez, Lucía'
expected_second=$'Álvarez, Marta\nChávez, Ana\nIbáñez, Lucía\nNúñez, Eva\nNuño, Pedro\nÑandú, Rosa\nZapata, Luis\n+ Ortiz, Juan'
if [ "$first" != "$expected_first" ] || [ "$second" != "$expected_second" ]; then
  printf 'CMake build printed:\n%s\npkg-config build printed:\n%s\n' "$first" "$second" >&2
  exit 1
fi
echo "built and ran against $prefix with CMake and with pkg-config"
