#!/bin/sh
# The start benchmark's smoke run: every step of bench_startup once, in a folder
# of its own, the master database dropped and the folder removed whatever came of it.
# usage: startup-smoke.sh PATH-OF-bench_startup
bench=$1
dir=$(mktemp -d) || exit 1
status=0
"$bench" prepare "$dir" && "$bench" login "$dir" && "$bench" main "$dir" || status=1
"$bench" clean "$dir" || status=1
rm -rf "$dir"
exit $status
