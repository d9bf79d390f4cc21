# The duplicate finder's real corpora, shared by its benchmark and its output comparison.
# twin_corpus NAME DIR: fills DIR with one of them; status non-zero when it cannot be had.
#   torture     the 1,592 small C programs of GCC 12's gcc.c-torture/execute (Debian's
#               gcc-12-source, fetched with apt-get download and kept in the user's cache)
#   googletest  GoogleTest's sources (Debian's googletest, /usr/src/googletest)
#   javautil    the JDK's java.util with its subpackages (openjdk-17-source's src.zip,
#               scripts/fetch-jdk-src.sh)
#   shape       20 generated files of 1,500 lines of one shape
# twin_corpus_list DIR LIST: the corpus's sources, sorted, one a line, relative to DIR.
twin_corpora="torture googletest javautil shape"
twin_cache=${XDG_CACHE_HOME:-$HOME/.cache}/morvane
twin_lib=$(cd "$(dirname "${BASH_SOURCE[0]}")" && pwd)

# The torture tests, kept as a tarball of their own in the cache.
twin_torture() {
  local tar=$twin_cache/gcc-12-torture-execute.tar.gz deb scratch
  if [ ! -s "$tar" ]; then
    scratch=$(mktemp -d) && mkdir -p "$twin_cache" || return 1
    (cd "$scratch" && timeout 300 apt-get download gcc-12-source >/dev/null 2>&1) &&
      deb=$(ls "$scratch"/gcc-12-source_*.deb) &&
      dpkg-deb --fsys-tarfile "$deb" | tar -x -C "$scratch" --wildcards './usr/src/gcc-12/gcc-*.tar.*' &&
      tar -x -C "$scratch" -f "$scratch"/usr/src/gcc-12/gcc-*.tar.* --wildcards \
        '*/gcc/testsuite/gcc.c-torture/execute/*.c' &&
      (cd "$scratch"/gcc-*/gcc/testsuite/gcc.c-torture/execute && tar -czf "$tar.$$" ./*.c) &&
      mv -f "$tar.$$" "$tar"
    local status=$?
    rm -rf "$scratch"
    [ "$status" -eq 0 ] || return 1
  fi
  tar -xzf "$tar" -C "$1"
}
twin_googletest() { [ -d /usr/src/googletest ] && cp -r /usr/src/googletest/. "$1/"; }
twin_javautil() {
  local zip
  zip=$("$twin_lib/../../scripts/fetch-jdk-src.sh") || return 1
  (cd "$1" && unzip -q "$zip" 'java.base/java/util/*' && mv java.base/java/util/* . && rm -rf java.base)
}
# Every window of these files is equal to every other of the same phase.
twin_shape() {
  local n
  for n in $(seq 0 19); do
    awk -v n="$n" 'BEGIN { print "void f" n "(void) {"
      for (i = 0; i < 1500; i++) printf "  total%d = (value%d + offset%d) * scale%d - bias%d;\n", i, i, i, i, i
      print "}" }' >"$1/same$n.c"
  done
}
twin_corpus() { mkdir -p "$2" && "twin_$1" "$2"; }
twin_corpus_list() {
  (cd "$1" && find . -type f \( -name '*.c' -o -name '*.cc' -o -name '*.h' -o -name '*.java' \) |
    sed 's|^\./||' | sort) >"$2"
}
