#!/usr/bin/env bash
# Builds the fuzz targets with clang's libFuzzer, AddressSanitizer and
# UndefinedBehaviorSanitizer into build-fuzz/ (or $FUZZ_BUILD_DIR), installing
# clang and its fuzzer runtime from the Debian packages when they are missing.
set -euo pipefail
cd "$(dirname "$0")/.."
root=$PWD
build=${FUZZ_BUILD_DIR:-$root/build-fuzz}

probe=$(mktemp -d)
trap 'rm -rf "$probe"' EXIT
echo 'extern "C" int LLVMFuzzerTestOneInput(const unsigned char*, unsigned long) { return 0; }' >"$probe/t.cpp"
if ! clang++ -fsanitize=fuzzer,address,undefined "$probe/t.cpp" -o "$probe/t" 2>/dev/null; then
  echo "installing clang and its fuzzer runtime"
  sudo=""; [ "$(id -u)" = 0 ] || sudo=sudo
  $sudo apt-get update -q
  DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q clang libclang-rt-dev || \
    DEBIAN_FRONTEND=noninteractive $sudo apt-get install -y -q clang-14 libclang-rt-14-dev
  command -v clang++ >/dev/null || ln -sf "$(command -v clang++-14)" /usr/local/bin/clang++
  clang++ -fsanitize=fuzzer,address,undefined "$probe/t.cpp" -o "$probe/t"
fi

# clang takes [[noreturn]] on functions only, not on the function pointer
# that io/platform.hpp declares for exit (g++ accepts it). Until that header
# changes, the fuzz build reads a copy without the attribute, found first
# through -iquote.
# FUZZ_EXTRA_FLAGS adds compiler flags, e.g. -fno-sanitize=... to run on
# past a reported fault.
flags="-fsanitize=fuzzer-no-link,address,undefined -fno-sanitize-recover=all -fno-omit-frame-pointer ${FUZZ_EXTRA_FLAGS:-}"
overlay=$build/overlay
rm -rf "$overlay"
if ! clang++ -std=c++20 -fsyntax-only -I"$root" -x c++ "$root/io/platform.hpp" 2>/dev/null; then
  mkdir -p "$overlay/io"
  sed 's/\[\[noreturn\]\] void (\*exit)/void (*exit)/' "$root/io/platform.hpp" >"$overlay/io/platform.hpp"
  flags="$flags -iquote $overlay -Wno-invalid-noreturn"
fi

cmake -S "$root" -B "$build" -DCMAKE_BUILD_TYPE=RelWithDebInfo -DCMAKE_CXX_COMPILER=clang++ \
  -DTALIX_SANITIZE=OFF -DTALIX_LIBFUZZER=ON -DCMAKE_CXX_FLAGS="$flags" -DCMAKE_EXE_LINKER_FLAGS="-fsanitize=address,undefined" >/dev/null
cmake --build "$build" -j "$(nproc)" --target fuzz_all
echo "fuzz targets in $build/fuzz"
