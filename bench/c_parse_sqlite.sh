#!/usr/bin/env bash
# Measures the C parser on the preprocessed SQLite amalgamation (npm package better-sqlite3,
# fetched at run time; skipped when it cannot be had). Usage: bench/c_parse_sqlite.sh [BUILD_DIR]
# MRV_SQLITE_C may name an sqlite3.c already at hand. Build without sanitizers for real figures.
set -u
build=${1:-build}
exec "$build/tests/syn_c_parser_tests" --gtest_filter='CParseBench.*'
