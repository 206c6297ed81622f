#!/usr/bin/env bash
# Fails when a C++ source of the project differs from what clang-format makes
# of it under the checked-in .clang-format; names the files that do.
set -euo pipefail
cd "$(dirname "$0")/.."
clang_format=${CLANG_FORMAT:-clang-format}
mapfile -t files < <(find src tests bench -name '*.cpp' -o -name '*.h' | sort)
"$clang_format" --dry-run --Werror "${files[@]}"
